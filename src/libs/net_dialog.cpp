// The game dialog's logic and drawing list, its backend over NetGameFinder and NetSession, and the
// modal loop that runs it inside the program's window through the host.
#include "libs/net_dialog.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/host.h"
#include "langrt/error.h"

namespace {

// PC scan codes (extended keys +128), as the host reports them.
enum Key : int {
    KEY_ESCAPE = 1,
    KEY_BACKSPACE = 14,
    KEY_TAB = 15,
    KEY_ENTER = 28,
    KEY_LSHIFT = 42,
    KEY_RSHIFT = 54,
    KEY_SPACE = 57,
    // Keypad Enter is Enter's extended code, 28 + 128, and keyDown treats both the same.
    KEY_PAD_ENTER = 156,
    // Up and Down are the extended codes 72 + 128 and 80 + 128, so they fall outside the character
    // tables.
    KEY_UP = 200,
    KEY_DOWN = 208,
};

// US layout characters of the typing keys 2..57, without and with Shift (0: not a character).
constexpr char PLAIN[] =
    "\0\0"
    "1234567890-=\0\0"
    "qwertyuiop[]\0\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0\0\0 ";
// Both tables are indexed by scan code and must keep the same length and layout. For example,
// index 16 is 'q' or 'Q', index 57 is the space, and the zeros sit at Backspace (14), Tab (15),
// Enter (28), the Shift keys (42, 54) and the other non-typing keys.
constexpr char SHIFTED[] =
    "\0\0"
    "!@#$%^&*()_+\0\0"
    "QWERTYUIOP{}\0\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0\0\0 ";

// Returns the character for a scan code, or 0 when the key types nothing; typeKey relies on that 0
// to ignore such keys.
char keyChar(int key, bool shift) {
    // sizeof PLAIN counts the string's terminating null, so valid indices are 0..57. Any extended
    // key such as 200 returns 0 here.
    if (key < 0 || key >= static_cast<int>(sizeof PLAIN) - 1) {
        return 0;
    }
    return shift ? SHIFTED[key] : PLAIN[key];
}

// The backend's single connection; the dialog lists it at index 1, after "<no connection>".
const char* const CONNECTION_NAME = "TCP/IP connection (local network)";
const char* const ERROR_CAPTION = "DirectPlay Error";
// One line height serves both the games list's rows and every text item's height.
constexpr int LINE_HEIGHT = 14;
// The games list shows this many rows: its rectangle is 6 × 14 + 4 = 88 pixels high, with a
// 2-pixel margin at the top and bottom.
constexpr int LIST_LINES = 6;

// Colours of the dialog (ARGB).
constexpr uint32_t FACE = 0xFFC0C0C0;
constexpr uint32_t TITLE = 0xFF000080;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t GREY = 0xFF808080;
constexpr uint32_t SELECTION = 0xFF000080;

// Set by setNetDialogPainter; each of its functions may be null and is checked before every call.
gxDialogPainter painter;
void (*frameHook)(NetDialog&) = nullptr;
// Copied into the backend that each runNetDialog call creates.
std::string searchAddress;

int nowMillis() {
    using namespace std::chrono;
    // The mask keeps the millisecond count within a non-negative int.
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() & 0x3FFFFFFF);
}

}  // namespace

// [SECTION] Backend

bool NetDialogBackend::open() {
    // A null finder makes open fail, and every later backend call then reports failure or returns
    // nothing.
    finder_ = NetGameFinder::create();
    return finder_ != nullptr;
}

std::vector<std::string> NetDialogBackend::connections() const {
    return {CONNECTION_NAME};
}

bool NetDialogBackend::initialize(int connection) {
    // Only connection 1 exists, matching the single name that connections returns.
    return finder_ && connection == 1;
}

bool NetDialogBackend::search() {
    if (!finder_) {
        return false;
    }
    // Starts a search over address_; the answers are collected later by games.
    finder_->search(address_);
    return true;
}

std::vector<NetGameInfo> NetDialogBackend::games() {
    // Passes 2 × 1000 + 500 = 2500 to the finder, which is two refresh periods plus 500 ms.
    // Without a finder the list is empty.
    return finder_ ? finder_->games(2 * NetDialog::REFRESH_MILLIS + 500) : std::vector<NetGameInfo>{};
}

std::unique_ptr<NetSession> NetDialogBackend::join(const NetGameInfo& game) {
    return NetSession::join(game);
}

std::unique_ptr<NetSession> NetDialogBackend::create(const std::string& name) {
    return NetSession::host(name);
}

// [SECTION] Dialog logic

NetDialog::NetDialog(NetDialogBackend& backend, int nowMillis) : backend_(backend), now_(nowMillis) {
    // The placeholder at index 0 makes an index into connections_ equal to the backend's 1-based
    // connection number.
    connections_.push_back("<no connection>");
    if (!backend_.open()) {
        show(ERROR_CAPTION, "Error opening DirectPlay");
        // Makes dismissing this message end the dialog with result 0.
        closeAfterMessage_ = true;
        return;
    }
    const std::vector<std::string> names = backend_.connections();
    if (names.empty()) {
        show(ERROR_CAPTION, "Failed to enumerate connections");
        closeAfterMessage_ = true;
        return;
    }
    connections_.insert(connections_.end(), names.begin(), names.end());
}

bool NetDialog::enabled(Control c) const {
    switch (c) {
        case GAMES:
            return gamesEnabled_;
        case NAME:
        case CREATE:
            return nameEnabled_;
        case CONNECTION:
        case CANCEL:
            return true;
    }
    // Reached only for a value outside the five controls.
    return false;
}

std::vector<std::string> NetDialog::gameLines() const {
    std::vector<std::string> lines;
    for (const NetGameInfo& g : games_) {
        lines.push_back(g.name);
    }
    // The placeholder appears only after at least one refresh on a chosen connection; before that
    // the list stays blank.
    if (lines.empty() && connection_ != 0 && searched_) {
        lines.push_back("<no games found>");
    }
    return lines;
}

void NetDialog::show(const char* caption, std::string text) {
    message_ = Message{caption, std::move(text)};
}

void NetDialog::choose(int connection) {
    // Clamping makes Up on the first entry a no-op. For example, with two entries, 0 − 1 becomes
    // 0, which equals connection_, so the method returns early.
    connection = std::clamp(connection, 0, static_cast<int>(connections_.size()) - 1);
    if (connection == connection_) {
        return;
    }
    connection_ = connection;
    // Every connection change starts from an empty, disabled list and name field, with the refresh
    // timer stopped.
    games_.clear();
    searched_ = false;
    gamesEnabled_ = false;
    selectedGame_ = -1;
    refreshing_ = false;
    nameEnabled_ = false;
    if (connection_ == 0) {
        return;
    }
    if (!backend_.initialize(connection_)) {
        show("DirPlay Error", "Unable to open " + connections_[static_cast<size_t>(connection_)]);
        // On failure the choice falls back to "<no connection>", so the box never shows an
        // unopened connection.
        connection_ = 0;
        return;
    }
    // The name field is enabled before the search. If the search fails, a game can still be
    // created, but refreshing_ stays false and the list never fills.
    nameEnabled_ = true;
    if (!backend_.search()) {
        show(ERROR_CAPTION, "Unable to enumerate sessions");
        return;
    }
    refreshing_ = true;
    // The first list update comes one refresh period after the choice, giving the search time to
    // be answered.
    nextRefresh_ = now_ + REFRESH_MILLIS;
}

// The timer's work: the games that answered become the list, and the search goes out again.
void NetDialog::refresh() {
    // The selected game's name is remembered so the selection survives the list being replaced.
    const std::string chosen =
        selectedGame_ >= 0 && selectedGame_ < static_cast<int>(games_.size()) ? games_[selectedGame_].name : "";
    games_ = backend_.games();
    searched_ = true;
    gamesEnabled_ = !games_.empty();
    selectedGame_ = -1;
    // With duplicate names, the last match wins.
    for (size_t i = 0; i < games_.size(); ++i) {
        if (games_[i].name == chosen) {
            selectedGame_ = static_cast<int>(i);
        }
    }
    // When the old selection has gone, the first game is selected.
    if (gamesEnabled_ && selectedGame_ < 0) {
        selectedGame_ = 0;
    }
    // Focus leaves the list when it becomes disabled, so Tab and Enter never act on a disabled
    // control.
    if (!gamesEnabled_ && focus_ == GAMES) {
        focus_ = CONNECTION;
    }
    if (!backend_.search()) {
        // Stopping the timer prevents a repeated error message on every tick.
        refreshing_ = false;
        show(ERROR_CAPTION, "Unable to enumerate sessions");
    }
}

void NetDialog::tick(int nowMillis) {
    now_ = nowMillis;
    // Refreshes are held back while a message is shown or after the result is set. Comparing the
    // difference with 0, rather than comparing the two times directly, decides when the deadline
    // has passed.
    if (result_ < 0 && !message_ && refreshing_ && now_ - nextRefresh_ >= 0) {
        // The next deadline counts from now, so a late tick does not cause catch-up refreshes.
        nextRefresh_ = now_ + REFRESH_MILLIS;
        refresh();
    }
}

// Steps through the five controls, cyclically, to the next enabled one. The + 5 keeps the modulo
// non-negative: from CONNECTION (0) with step −1, (0 − 1 + 5) % 5 = 4, which is CANCEL. CONNECTION
// and CANCEL are always enabled, so the loop always lands somewhere.
void NetDialog::moveFocus(int step) {
    int f = focus_;
    for (int i = 0; i < 5; ++i) {
        f = (f + step + 5) % 5;
        if (enabled(static_cast<Control>(f))) {
            focus_ = static_cast<Control>(f);
            return;
        }
    }
}

void NetDialog::activateGame() {
    if (!gamesEnabled_ || selectedGame_ < 0 || selectedGame_ >= static_cast<int>(games_.size())) {
        return;
    }
    // The session is kept only when the join succeeds; on failure the dialog stays open with an
    // error message.
    session_ = backend_.join(games_[static_cast<size_t>(selectedGame_)]);
    if (!session_) {
        show(ERROR_CAPTION, "Unable to join game");
        return;
    }
    result_ = 1;
}

void NetDialog::createGame() {
    if (!nameEnabled_) {
        return;
    }
    // An empty name brings up a request message instead of creating a game.
    if (name_.empty()) {
        show("DirectPlay Request", "Please enter a name for the new game");
        return;
    }
    session_ = backend_.create(name_);
    if (!session_) {
        show(ERROR_CAPTION, "Unable to create new game");
        return;
    }
    result_ = 2;
}

// Backspace removes the last character; other keys append their character only while the name is
// under 64 characters.
void NetDialog::typeKey(int key) {
    if (key == KEY_BACKSPACE) {
        if (!name_.empty()) {
            name_.pop_back();
        }
        return;
    }
    const char c = keyChar(key, shift_);
    if (c != 0 && name_.size() < MAX_NAME_LENGTH) {
        name_.push_back(c);
    }
}

void NetDialog::keyDown(int key) {
    // Shift is tracked before any other check, so its state stays correct even while a message is
    // shown or after the dialog has finished.
    if (key == KEY_LSHIFT || key == KEY_RSHIFT) {
        shift_ = true;
        return;
    }
    if (result_ >= 0) {
        return;
    }
    const bool enter = key == KEY_ENTER || key == KEY_PAD_ENTER;
    // A message is modal: only Enter, Space or Escape dismiss it, and every other key is
    // swallowed.
    if (message_) {
        if (enter || key == KEY_SPACE || key == KEY_ESCAPE) {
            message_.reset();
            if (closeAfterMessage_) {
                result_ = 0;
            }
        }
        return;
    }
    if (key == KEY_ESCAPE) {
        result_ = 0;
        return;
    }
    if (key == KEY_TAB) {
        moveFocus(shift_ ? -1 : 1);
        return;
    }
    switch (focus_) {
        case CONNECTION:
            if (key == KEY_UP || key == KEY_DOWN) {
                choose(connection_ + (key == KEY_UP ? -1 : 1));
            } else if (enter) {
                // Enter on the connection box creates a game; createGame does nothing until a
                // connection enables the name field.
                createGame();
            }
            break;
        case GAMES:
            // The selection is clamped to the list, so Up on the first game stays there.
            if ((key == KEY_UP || key == KEY_DOWN) && !games_.empty()) {
                selectedGame_ =
                    std::clamp(selectedGame_ + (key == KEY_UP ? -1 : 1), 0, static_cast<int>(games_.size()) - 1);
            } else if (enter) {
                activateGame();
            }
            break;
        case NAME:
            if (enter) {
                createGame();
            } else {
                // Every other key goes to the name. Keys without a character, such as Up and Down,
                // map to 0 and are ignored.
                typeKey(key);
            }
            break;
        case CREATE:
            if (enter || key == KEY_SPACE) {
                createGame();
            }
            break;
        case CANCEL:
            if (enter || key == KEY_SPACE) {
                result_ = 0;
            }
            break;
    }
}

void NetDialog::keyUp(int key) {
    if (key == KEY_LSHIFT || key == KEY_RSHIFT) {
        shift_ = false;
    }
}

void NetDialog::mouseDown(int x, int y, int nowMillis) {
    now_ = nowMillis;
    if (result_ >= 0) {
        return;
    }
    // A click anywhere dismisses a message, just as Enter would.
    if (message_) {
        keyDown(KEY_ENTER);
        return;
    }
    int hit = -1;
    // Only enabled controls can be hit, so clicks on a disabled list or button are ignored.
    for (int c = CONNECTION; c <= CANCEL; ++c) {
        if (rect(static_cast<Control>(c)).contains(x, y) && enabled(static_cast<Control>(c))) {
            hit = c;
        }
    }
    // A double click is a second press on the same control within 500 ms.
    const bool doubleClick = hit == lastClickControl_ && nowMillis - lastClickMillis_ <= DOUBLE_CLICK_MILLIS;
    lastClickControl_ = hit;
    lastClickMillis_ = nowMillis;
    if (hit < 0) {
        return;
    }
    focus_ = static_cast<Control>(hit);
    switch (focus_) {
        case CONNECTION:
            // The box steps through the connections: the left half back, the right half on.
            choose((connection_ + (x < rect(CONNECTION).x + rect(CONNECTION).w / 2 ? -1 : 1) +
                    static_cast<int>(connections_.size())) %
                   static_cast<int>(connections_.size()));
            // Forgetting the click keeps two quick clicks on the box from counting as a double
            // click.
            lastClickControl_ = -1;
            break;
        case GAMES: {
            // The row under the pointer is measured from the list's top plus its 2-pixel margin.
            // For example, y = 105 gives (105 − 86 − 2) / 14 = 1. Rows below the last game are
            // ignored.
            const int line = (y - rect(GAMES).y - 2) / LINE_HEIGHT;
            if (line >= 0 && line < static_cast<int>(games_.size())) {
                const bool same = line == selectedGame_;
                selectedGame_ = line;
                // Only a double click on a row that was already selected joins; a first click just
                // selects the row.
                if (doubleClick && same) {
                    activateGame();
                }
            }
            break;
        }
        case CREATE:
            createGame();
            break;
        case CANCEL:
            result_ = 0;
            break;
        // Clicking the name field only moves the focus there.
        case NAME:
            break;
    }
}

// [SECTION] Layout and drawing

NetDialogRect NetDialog::rect(Control c) {
    switch (c) {
        case CONNECTION:
            return {10, 44, 340, 18};
        case GAMES:
            return {10, 86, 340, LIST_LINES * LINE_HEIGHT + 4};
        case NAME:
            return {10, 196, 340, 18};
        case CREATE:
            return {10, 226, 160, 22};
        case CANCEL:
            return {190, 226, 160, 22};
    }
    return {0, 0, 0, 0};
}

std::vector<NetDialogItem> NetDialog::view() const {
    std::vector<NetDialogItem> out;
    const auto fill = [&](NetDialogRect r, uint32_t c) { out.push_back({NetDialogItem::Fill, r, c, {}}); };
    const auto frame = [&](NetDialogRect r, uint32_t c) { out.push_back({NetDialogItem::Frame, r, c, {}}); };
    const auto text = [&](int x, int y, int w, uint32_t c, std::string t) {
        out.push_back({NetDialogItem::Text, {x, y, w, LINE_HEIGHT}, c, std::move(t)});
    };
    // Disabled controls get grey text and frames.
    const auto ink = [&](Control c) { return enabled(c) ? BLACK : GREY; };

    fill({0, 0, WIDTH, HEIGHT}, FACE);
    frame({0, 0, WIDTH, HEIGHT}, BLACK);
    fill({1, 1, WIDTH - 2, 18}, TITLE);
    text(6, 3, WIDTH - 12, WHITE, "Start Multiplayer Game");

    text(10, 28, 340, BLACK, "Connection:");
    const NetDialogRect conn = rect(CONNECTION);
    fill(conn, WHITE);
    // The connection name's width leaves 24 pixels for the "v" marker at the box's right edge.
    text(conn.x + 4, conn.y + 2, conn.w - 24, BLACK, connections_[static_cast<size_t>(connection_)]);
    text(conn.x + conn.w - 16, conn.y + 2, 14, BLACK, "v");

    text(10, 70, 340, ink(GAMES), "Games in progress:");
    const NetDialogRect list = rect(GAMES);
    fill(list, gamesEnabled_ ? WHITE : FACE);
    const std::vector<std::string> lines = gameLines();
    // At most six rows are emitted; any further games are not drawn.
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(LIST_LINES); ++i) {
        const int y = list.y + 2 + static_cast<int>(i) * LINE_HEIGHT;
        const bool selected = gamesEnabled_ && static_cast<int>(i) == selectedGame_;
        if (selected) {
            fill({list.x + 2, y, list.w - 4, LINE_HEIGHT}, SELECTION);
        }
        text(list.x + 4, y, list.w - 8, selected ? WHITE : ink(GAMES), lines[i]);
    }

    text(10, 180, 340, ink(NAME), "Name of the new game:");
    const NetDialogRect edit = rect(NAME);
    fill(edit, nameEnabled_ ? WHITE : FACE);
    // An underscore stands in for a caret while the name field has focus.
    text(edit.x + 4, edit.y + 2, edit.w - 8, BLACK, focus_ == NAME ? name_ + "_" : name_);

    const NetDialogRect create = rect(CREATE);
    const NetDialogRect cancel = rect(CANCEL);
    text(create.x + 28, create.y + 4, create.w - 8, ink(CREATE), "Create new game");
    text(cancel.x + 56, cancel.y + 4, cancel.w - 8, BLACK, "Cancel");
    for (int c = CONNECTION; c <= CANCEL; ++c) {
        frame(rect(static_cast<Control>(c)), ink(static_cast<Control>(c)));
    }
    // The focus frame lies 2 pixels outside the focused control.
    const NetDialogRect f = rect(focus_);
    frame({f.x - 2, f.y - 2, f.w + 4, f.h + 4}, BLACK);

    if (message_) {
        // The message box is appended after the controls it lies over. It spans x 30..330, centred
        // in the 360-pixel width.
        const NetDialogRect box{30, 80, WIDTH - 60, 96};
        fill(box, FACE);
        frame(box, BLACK);
        fill({box.x + 1, box.y + 1, box.w - 2, 18}, TITLE);
        text(box.x + 6, box.y + 3, box.w - 12, WHITE, message_->caption);
        text(box.x + 10, box.y + 32, box.w - 20, BLACK, message_->text);
        const NetDialogRect ok{box.x + box.w / 2 - 40, box.y + box.h - 30, 80, 22};
        frame(ok, BLACK);
        text(ok.x + 32, ok.y + 4, 40, BLACK, "OK");
    }
    return out;
}

// [SECTION] Modal loop

void setNetDialogPainter(const gxDialogPainter& p) {
    painter = p;
}

void setNetDialogFrameHook(void (*hook)(NetDialog&)) {
    frameHook = hook;
}

void setNetDialogSearchAddress(const std::string& address) {
    searchAddress = address;
}

namespace {

// Takes the host's keyboard and mouse for the dialog while it runs.
class DialogInput : public gxInputEvents {
public:
    explicit DialogInput(NetDialog& dialog) : dialog_(dialog) {}
    void keyDown(int key) override { dialog_.keyDown(key); }
    void keyUp(int key) override { dialog_.keyUp(key); }
    // Pointer positions are converted to dialog coordinates when the painter offers a conversion,
    // and are kept for the next button press.
    void mouseMove(int x, int y) override {
        if (painter.toDialog) {
            painter.toDialog(&x, &y);
        }
        x_ = x;
        y_ = y;
    }
    void mouseButton(int button, bool down) override {
        // Only the press of button 1 counts, at the last position mouseMove reported.
        if (button == 1 && down) {
            dialog_.mouseDown(x_, y_, nowMillis());
        }
    }
    void mouseWheel(int) override {}
    // Releases Shift (scan code 42) so it cannot stay held after the host resets input.
    void reset() override { dialog_.keyUp(42); }

private:
    NetDialog& dialog_;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace

int runNetDialog(std::unique_ptr<NetSession>* session) {
    gxHost* host = gxHost::current();
    // A closed window ends the program before the dialog opens.
    if (host && !host->pumpMessages()) {
        endSilently();
    }
    NetDialogBackend backend(searchAddress);
    NetDialog dialog(backend, nowMillis());
    DialogInput input(dialog);
    // The host's previous input handler is saved so it can be restored once the dialog is done.
    gxInputEvents* previous = host ? host->inputEvents() : nullptr;
    if (host) {
        host->setInputEvents(&input);
    }
    if (painter.begin) {
        painter.begin(NetDialog::WIDTH, NetDialog::HEIGHT);
    }
    bool ending = false;
    while (!dialog.finished()) {
        if (host && !host->pumpMessages()) {
            ending = true;  // the program's window was closed: the dialog goes with it
            break;
        }
        // Each pass, about every 15 ms, advances the refresh timer, runs the hook, and draws.
        dialog.tick(nowMillis());
        if (frameHook) {
            frameHook(dialog);
        }
        if (painter.paint) {
            painter.paint(dialog.view());
        }
        // The hook or the tick can finish the dialog, so the loop checks again before waiting.
        if (dialog.finished()) {
            break;
        }
        if (!host) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        } else if (!host->delayMillis(15)) {
            ending = true;
            break;
        }
    }
    if (painter.end) {
        painter.end();
    }
    if (host) {
        host->setInputEvents(previous);
    }
    // Ending comes only after the painter and input have been restored.
    if (ending) {
        endSilently();
    }
    *session = dialog.takeSession();
    gxHost::postResumeRequest();
    if (host && !host->pumpMessages()) {
        // If the window closed during the final pump, the new session is dropped before the
        // program ends.
        session->reset();
        endSilently();
    }
    return dialog.result();
}
