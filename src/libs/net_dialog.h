// The game dialog of StartNetGame: a small modal dialog ("Start Multiplayer Game") with a choice of
// connection, the games in progress, a name field for a new game, "Create new game" and "Cancel".
// NetDialog is the dialog's whole logic (states, keyboard and mouse, messages, results) and its
// drawing as a list of rectangles and texts; runNetDialog runs it modally in the program's window.
//
// Keys (PC scan codes, as the host reports them): Tab and Shift+Tab move between the enabled
// controls; Up and Down choose a connection or a game; typing edits the name; Enter joins the
// chosen game in the list, presses the focused button, or else creates a game; Escape cancels.
// A message covers the dialog until Enter, Space or Escape (or a click) dismisses it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dialog_view.h"
#include "libs/net_session.h"

// Where the dialog finds and makes games: its one connection searches address (empty: the local
// network and this machine).
class NetDialogBackend {
public:
    explicit NetDialogBackend(std::string searchAddress = "") : address_(std::move(searchAddress)) {}

    bool open();                                   // false: DirectPlay could not be opened
    std::vector<std::string> connections() const;  // the connection names (without "<no connection>")
    bool initialize(int connection);               // 1-based; false when it cannot be opened
    bool search();                                 // asks for games again; false on failure
    std::vector<NetGameInfo> games();              // the games that answered lately
    std::unique_ptr<NetSession> join(const NetGameInfo& game);
    std::unique_ptr<NetSession> create(const std::string& name);

private:
    std::string address_;
    std::unique_ptr<NetGameFinder> finder_;
};

// The dialog is drawn as rectangles and texts in its own space (host/dialog_view.h).
using NetDialogRect = gxDialogRect;
using NetDialogItem = gxDialogItem;

class NetDialog {
public:
    enum Control { CONNECTION, GAMES, NAME, CREATE, CANCEL };
    struct Message {
        std::string caption;
        std::string text;
    };

    static constexpr int WIDTH = 360;
    static constexpr int HEIGHT = 256;
    static constexpr int REFRESH_MILLIS = 1000;
    static constexpr int DOUBLE_CLICK_MILLIS = 500;
    static constexpr size_t MAX_NAME_LENGTH = 64;

    // Opens the dialog: opens the backend and lists its connections (a failure shows its message
    // and the dialog ends with 0 once it is dismissed).
    NetDialog(NetDialogBackend& backend, int nowMillis);

    void tick(int nowMillis);  // the 1000 ms refresh of the games list
    void keyDown(int key);
    void keyUp(int key);
    void mouseDown(int x, int y, int nowMillis);  // dialog coordinates; a second press soon after is a double click

    bool finished() const { return result_ >= 0; }
    int result() const { return result_; }  // -1 while open; then 0 cancelled, 1 joined, 2 created
    std::unique_ptr<NetSession> takeSession() { return std::move(session_); }

    // [SECTION] State, for drawing and tests
    const std::optional<Message>& message() const { return message_; }
    const std::vector<std::string>& connections() const { return connections_; }  // "<no connection>" first
    int connection() const { return connection_; }
    std::vector<std::string> gameLines() const;  // the list's lines ("<no games found>" when empty)
    int selectedGame() const { return selectedGame_; }
    bool enabled(Control c) const;
    Control focus() const { return focus_; }
    const std::string& name() const { return name_; }

    std::vector<NetDialogItem> view() const;
    static NetDialogRect rect(Control c);

private:
    void choose(int connection);
    void refresh();
    void moveFocus(int step);
    void activateGame();
    void createGame();
    void show(const char* caption, std::string text);
    void typeKey(int key);

    NetDialogBackend& backend_;
    std::vector<std::string> connections_;
    int connection_ = 0;
    std::vector<NetGameInfo> games_;
    bool gamesEnabled_ = false;
    int selectedGame_ = -1;
    std::string name_;
    bool nameEnabled_ = false;
    Control focus_ = CONNECTION;
    std::optional<Message> message_;
    bool closeAfterMessage_ = false;
    bool refreshing_ = false;
    bool searched_ = false;  // the list shows a search's result
    int now_ = 0;
    int nextRefresh_ = 0;
    bool shift_ = false;
    int lastClickMillis_ = -1000000;
    int lastClickControl_ = -1;
    int result_ = -1;
    std::unique_ptr<NetSession> session_;
};

// The painter the dialog is drawn with, plugged in by the graphics group (none: the dialog runs
// undrawn).
void setNetDialogPainter(const gxDialogPainter& painter);

// StartNetGame's dialog: pumps the host, runs the dialog modally with the host's keyboard and mouse
// going to it, then asks the host to resume and pumps again. The result as NetDialog::result();
// the game created or joined goes to *session. Ends the program silently when it must end.
int runNetDialog(std::unique_ptr<NetSession>* session);
// Lets tests act once per pass of the dialog's loop (after the pump, before drawing).
void setNetDialogFrameHook(void (*hook)(NetDialog& dialog));
// The search address of the dialog's connection: empty for the local network (tests: loopback).
void setNetDialogSearchAddress(const std::string& address);
