// MIDI songs through FluidSynth with Debian's General MIDI soundfont. All MIDI songs share one
// synthesizer, as they would share one MIDI device: starting a MIDI song ends the one before it.
// The player is clocked by the rendered samples, so songs play at their tempo however fast the
// output is mixed.
#include <fstream>
#include <iterator>

#include "audio/sound_system_local.h"

#ifdef ZK_HAVE_FLUIDSYNTH
#include <fluidsynth.h>

// owner_ names the decoder whose song the player holds; start, release and render each hold
// mutex_, so no render runs while the player is being swapped.
class gxMidiSynth {
public:
    // Deleted in reverse order of creation; any of the three may be null after a failed open.
    ~gxMidiSynth() {
        if (player_) {
            delete_fluid_player(player_);
        }
        if (synth_) {
            delete_fluid_synth(synth_);
        }
        if (settings_) {
            delete_fluid_settings(settings_);
        }
    }
    // Renders at the mixer's rate and succeeds only once one of the listed soundfonts loads; on
    // failure the objects made so far are left for the destructor.
    bool open() {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
        settings_ = new_fluid_settings();
        if (!settings_) {
            return false;
        }
        fluid_settings_setnum(settings_, "synth.sample-rate", gxSoundSystem::MIX_RATE);
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        fluid_settings_setint(settings_, "synth.lock-memory", 0);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) {
            return false;
        }
        for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                 "/usr/share/soundfonts/default.sf2"}) {
            // The first listed soundfont that loads wins; the argument 1 resets the presets to the
            // new font.
            if (fluid_is_soundfont(path) && fluid_synth_sfload(synth_, path, 1) != FLUID_FAILED) {
                return true;
            }
        }
        return false;
    }

    // Makes owner the song being played, from its start; the song before it falls silent.
    void start(const void* owner, const std::vector<char>& midi) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (player_) {
            delete_fluid_player(player_);
            player_ = nullptr;
        }
        // Resetting the synthesizer silences notes still sounding from the previous song before
        // the new player starts.
        fluid_synth_system_reset(synth_);
        owner_ = owner;
        player_ = new_fluid_player(synth_);
        if (!player_ || fluid_player_add_mem(player_, midi.data(), midi.size()) != FLUID_OK ||
            fluid_player_play(player_) != FLUID_OK) {
            // If the player cannot be made, fed or started, no one owns it, so render returns 0
            // and the song reads as ended at once.
            owner_ = nullptr;
        }
    }
    // Only the current owner ends the song; a decoder whose song was already replaced by another's
    // start leaves the newer song playing.
    void release(const void* owner) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (owner_ == owner) {
            if (player_) {
                delete_fluid_player(player_);
                player_ = nullptr;
            }
            fluid_synth_system_reset(synth_);
            owner_ = nullptr;
        }
    }
    int render(const void* owner, int16_t* out, int frames) {
        std::lock_guard<std::mutex> lock(mutex_);
        // 0 frames means the end of the stream: either the caller is not the owner or the song has
        // finished.
        if (owner_ != owner || !player_ || fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) {
            return 0;
        }
        // Interleaved stereo: left from offset 0 and right from offset 1, stride 2 each, so 3
        // frames fill out[0..5] as L R L R L R.
        fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2);
        return frames;
    }

private:
    std::mutex mutex_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    const void* owner_ = nullptr;
};

namespace {

// Keeps its own copy of the file so every rewind restarts the song from memory; until a rewind
// makes it the owner, read returns 0.
class MidiDecoder final : public gxMusicDecoder {
public:
    MidiDecoder(gxMidiSynth* synth, std::vector<char> midi) : synth_(synth), midi_(std::move(midi)) {}
    ~MidiDecoder() override { synth_->release(this); }
    int channels() const override { return 2; }
    int rate() const override { return gxSoundSystem::MIX_RATE; }
    int read(int16_t* out, int frames) override { return synth_->render(this, out, frames); }
    void rewind() override { synth_->start(this, midi_); }

private:
    gxMidiSynth* synth_;
    std::vector<char> midi_;
};

}  // namespace

bool isMidiFile(const char* path) {
    return fluid_is_midifile(path) != 0;
}

gxMidiSynth* createMidiSynth() {
    auto* synth = new gxMidiSynth();
    if (!synth->open()) {
        delete synth;
        return nullptr;
    }
    return synth;
}

void destroyMidiSynth(gxMidiSynth* synth) {
    delete synth;
}

std::unique_ptr<gxMusicDecoder> openMidiDecoder(const char* path, gxMidiSynth* synth) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file into memory; an unreadable or empty file, or a null synthesizer, gives
    // null.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!synth || bytes.empty()) {
        return nullptr;
    }
    return std::make_unique<MidiDecoder>(synth, std::move(bytes));
}

#else

// Without FluidSynth no file is taken for MIDI and no synthesizer is made, so playMusic never
// opens a MIDI decoder.
class gxMidiSynth {};

bool isMidiFile(const char*) {
    return false;
}
gxMidiSynth* createMidiSynth() {
    return nullptr;
}
void destroyMidiSynth(gxMidiSynth* synth) {
    delete synth;
}
std::unique_ptr<gxMusicDecoder> openMidiDecoder(const char*, gxMidiSynth*) {
    return nullptr;
}

#endif
