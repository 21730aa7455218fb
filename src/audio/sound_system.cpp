// The sound system's own logic, free of any audio library: handles, the loaded sounds and their
// defaults, the recycling pool of sound channels, the music cache and the CD channel.
#include "audio/sound_system.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "audio/sound_system_local.h"

namespace {

// The one live system; create refuses a second while this is set, and the sound-track opener
// reaches the system through it.
gxSoundSystem* currentSystem = nullptr;
// Kept apart from any system, so it can be set and read with no system alive.
gxAudioOutput hostOutputKind = gxAudioOutput::DEVICE;
// Counts systems made, so each new one takes the next serial in turn.
uint32_t systemCounter = 0;

// Channel handles: bits 0-19 hold the channel's index + 1, bits 20-29 the system's serial (never 0),
// bit 30 is set. Sound handles come from the handle pool; their kind tag sets bits 28 and 29, so a
// serial below 768 keeps every sound handle from finding a channel.
constexpr int SLOT_BITS = 20;
constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
constexpr uint32_t GENERATION_MASK = 0x3ff;
// Serials run from 1 to 767 and start over after 767 systems.
constexpr uint32_t SERIALS = 767;
constexpr uint32_t CHANNEL_KIND = 1u << 30;
// Fails the build unless the sound kind tag, read through the serial field, lands above every
// serial, so findChannel's serial test rejects each sound handle.
static_assert(((static_cast<uint32_t>(HANDLE_SOUND) << 27) >> SLOT_BITS & GENERATION_MASK) > SERIALS);

// Slot 0 with serial 1 and CHANNEL_KIND gives 0x40000000 | 0x100000 | 1 = 0x40100001.
int makeHandle(size_t slot, uint32_t generation, uint32_t kind) {
    return static_cast<int>(kind | (generation << SLOT_BITS) | static_cast<uint32_t>(slot + 1));
}

// Splits a handle of the kind; false when it cannot be one (0, negative, another kind, slot out of
// the 20 bits).
bool splitHandle(int handle, uint32_t kind, size_t* slot, uint32_t* generation) {
    if (handle <= 0) {
        return false;
    }
    const auto h = static_cast<uint32_t>(handle);
    // A slot field of 0 is refused because slots are stored plus one; only bit 30 is compared with
    // kind.
    if ((h & SLOT_MASK) == 0 || (h & CHANNEL_KIND) != kind) {
        return false;
    }
    *slot = (h & SLOT_MASK) - 1;
    *generation = (h >> SLOT_BITS) & GENERATION_MASK;
    return true;
}

// NaN gives 0 and values beyond the int range clamp to its ends; everything else truncates toward
// zero.
int truncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2147483647.0f is 2^31 as a float, so every float that would overflow the cast is caught
    // here.
    if (value >= 2147483647.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Matched anywhere in the lower-cased name, not only at its end, so a name like song.wav.bak also
// streams.
const char* const STREAM_EXTENSIONS[] = {".raw", ".wav", ".mp2", ".mp3", ".ogg", ".wma", ".asf"};

}  // namespace

// 0.5 gives 127.5, truncated to 127; 1.0 gives 255.
int soundVolumeUnits(float volume) {
    return truncateToInt(volume * 255.0f);
}

// -1 gives 0, 0 gives 127.5 truncated to 127, and 1 gives 255.
int soundPanUnits(float pan) {
    return truncateToInt((pan + 1.0f) * 127.5f);
}

// A movie's sound: a music channel of its own, held by the track. The system detaches its live
// tracks as it closes, so a track never outlives the device it plays on.
class gxSoundSystem::Track final : public gxSoundTrack {
public:
    // Joins the system's live tracks at once, so the system can detach it when it closes.
    Track(gxSoundSystem* system, std::unique_ptr<gxMusicChannel> channel)
        : system_(system), channel_(std::move(channel)) {
        system_->tracks_.push_back(this);
    }
    ~Track() override { detach(); }
    double playedSeconds() override {
        if (channel_) {
            // Keeps the highest time seen, so the reported time never runs backwards and survives
            // the channel's release.
            lastSeconds_ = std::max(lastSeconds_, channel_->playedSeconds());
        }
        return lastSeconds_;
    }
    bool playing() override { return channel_ && channel_->playing(); }
    // Stops the sound and lets go of the system.
    void detach() {
        // A second detach, or one after the system has closed, does nothing.
        if (!system_) {
            return;
        }
        // Reads the time once more while the channel still exists, so the track keeps reporting
        // where it stopped.
        playedSeconds();
        channel_.reset();
        auto& tracks = system_->tracks_;
        tracks.erase(std::remove(tracks.begin(), tracks.end(), this), tracks.end());
        system_ = nullptr;
    }

private:
    gxSoundSystem* system_;
    std::unique_ptr<gxMusicChannel> channel_;
    double lastSeconds_ = 0.0;
};

// [SECTION] Creation and destruction

gxSoundSystem* gxSoundSystem::create(gxAudioOutput output) {
    // Only one system at a time; a failed device open leaves none.
    if (currentSystem) {
        return nullptr;
    }
    std::unique_ptr<gxAudioDevice> device = gxAudioDevice::open(output);
    if (!device) {
        return nullptr;
    }
    currentSystem = new gxSoundSystem(std::move(device));
    // The opener goes through currentSystem, so destroy clears it before the system is deleted.
    setSoundTrackOpener([](const std::string& file) { return currentSystem->playSoundTrack(file); });
    return currentSystem;
}

gxSoundSystem::gxSoundSystem(std::unique_ptr<gxAudioDevice> device) : device_(std::move(device)) {
    // The first system gets serial 1 and the 767th gets 767; the 768th gets 1 again.
    serial_ = (systemCounter++ % SERIALS) + 1;
    pool_.assign(INITIAL_POOL_SLOTS, nullptr);
    channels_.reserve(INITIAL_POOL_SLOTS + 64);
    // The CD channel is added first, so it holds slot 0 and is the last channel destroyed.
    auto cd = std::make_unique<gxCDChannel>();
    cd_ = cd.get();
    addChannel(std::move(cd));
}

void gxSoundSystem::destroy(gxSoundSystem* system) {
    // Null, or a pointer that is not the current system, is ignored.
    if (system && system == currentSystem) {
        setSoundTrackOpener(nullptr);
        delete system;
        currentSystem = nullptr;
    }
}

gxSoundSystem::~gxSoundSystem() {
    while (!tracks_.empty()) {
        // Each detach removes the track from tracks_, so the loop ends; track objects the program
        // holds live on without a channel.
        tracks_.back()->detach();
    }
    while (!channels_.empty()) {  // last made, first destroyed
        channels_.pop_back();
    }
    // Device buffers are freed while the device still exists; the device is reset last.
    sounds_.forEach([&](int, gxSoundSample* sound) { device_->deleteBuffer(sound->buffer_); });
    sounds_.clear();
    musicCache_.clear();
    destroyMidiSynth(midi_);
    midi_ = nullptr;
    device_.reset();
}

gxSoundSystem* gxSoundSystem::current() {
    return currentSystem;
}

void gxSoundSystem::setHostOutput(gxAudioOutput output) {
    hostOutputKind = output;
}

gxAudioOutput gxSoundSystem::hostOutput() {
    return hostOutputKind;
}

bool gxSoundSystem::silentOutput() const {
    return device_->silent();
}

double gxSoundSystem::streamingCpuSeconds() const {
    return device_->streamingCpuSeconds();
}

bool gxSoundSystem::renderLoopback(float* out, int frames) {
    // Only a loopback device can be rendered by the caller; negative counts are refused and zero
    // is passed on.
    if (!device_->loopback() || frames < 0) {
        return false;
    }
    device_->render(out, frames);
    return true;
}

// [SECTION] Sounds

gxSoundSample* gxSoundSystem::loadSound(const char* file, bool is3D) {
    gxPcmData pcm;
    // A decoding failure, or a buffer the device refuses (name 0), gives null with nothing left
    // behind.
    if (!loadSampleFile(file, is3D, &pcm)) {
        return nullptr;
    }
    const unsigned buffer = device_->createBuffer(pcm.samples.data(), pcm.frames, pcm.channels, pcm.rate);
    if (buffer == 0) {
        return nullptr;
    }
    std::unique_ptr<gxSoundSample> sound(new gxSoundSample());
    sound->system_ = this;
    sound->buffer_ = buffer;
    sound->rate_ = pcm.rate;
    sound->channels_ = pcm.channels;
    sound->frames_ = pcm.frames;
    sound->is3D_ = is3D;
    // The default frequency starts at the file's own rate, and applied_ matches defaults_ from the
    // start.
    sound->defaults_.frequency = pcm.rate;
    sound->applied_ = sound->defaults_;
    gxSoundSample* added = sound.get();
    const int handle = sounds_.add(std::move(sound));
    if (handle == 0) {  // no handle left: the pool has dropped the sound
        device_->deleteBuffer(buffer);
        return nullptr;
    }
    added->handle_ = handle;
    return added;
}

bool gxSoundSystem::verifySound(const gxSoundSample* sound) const {
    // Passes only when the handle still finds this very object, so a pointer whose sound was freed
    // fails.
    return sound && findSound(sound->handle_) == sound;
}

void gxSoundSystem::freeSound(gxSoundSample* sound) {
    if (!verifySound(sound)) {
        return;
    }
    // The device buffer goes first, while the sound is still in the pool.
    device_->deleteBuffer(sound->buffer_);
    sounds_.take(sound->handle_);
}

int gxSoundSystem::soundHandle(const gxSoundSample* sound) const {
    return sound ? sound->handle_ : 0;
}

gxSoundSample* gxSoundSystem::findSound(int handle) const {
    return sounds_.get(handle);
}

gxSoundSample& gxSoundSystem::requireSound(int handle) const {
    return sounds_.require(handle);
}

// [SECTION] Channels

int gxSoundSystem::channelHandle(const gxSoundChannel* channel) const {
    return channel ? channel->handle_ : 0;
}

gxSoundChannel* gxSoundSystem::findChannel(int handle) const {
    size_t slot = 0;
    uint32_t generation = 0;
    // A handle with another system's serial, or a slot past the end of the list, finds nothing.
    if (!splitHandle(handle, CHANNEL_KIND, &slot, &generation) || generation != serial_ || slot >= channels_.size()) {
        return nullptr;
    }
    return channels_[slot].get();
}

int gxSoundSystem::voiceCount() const {
    return device_->voiceCount();
}

void gxSoundSystem::addChannel(std::unique_ptr<gxSoundChannel> channel) {
    // The handle encodes the index the channel is about to take, so channels_ must only grow while
    // the system lives.
    channel->handle_ = makeHandle(channels_.size(), serial_, CHANNEL_KIND);
    channels_.push_back(std::move(channel));
}

// From the rotating position: an empty slot gets a new channel, a slot whose sound has stopped is
// reused, a playing one is skipped. When all are playing the pool doubles.
gxSoundChannel* gxSoundSystem::takePoolChannel() {
    const int size = static_cast<int>(pool_.size());
    for (int n = 0; n < size; ++n) {
        gxSoundChannel*& slot = pool_[poolPosition_];
        // The position moves on before the slot is used, so the next search starts after it.
        poolPosition_ = (poolPosition_ + 1) % size;
        if (!slot) {
            auto channel = std::make_unique<gxPooledChannel>(device_.get());
            slot = channel.get();
            addChannel(std::move(channel));
            return slot;
        }
        if (!slot->playing()) {
            return slot;
        }
    }
    // With 8 slots all playing, the pool grows to 16, the new channel takes slot 8 and the next
    // search starts at slot 9.
    pool_.resize(static_cast<size_t>(size) * 2, nullptr);
    auto channel = std::make_unique<gxPooledChannel>(device_.get());
    pool_[size] = channel.get();
    poolPosition_ = size + 1;
    addChannel(std::move(channel));
    return pool_[size];
}

// [SECTION] Music and CD

gxMidiSynth* gxSoundSystem::midiSynth() {
    // Tried once: after a failure midi_ stays null and later MIDI songs get no synthesizer.
    if (!midi_ && !midiTried_) {
        midiTried_ = true;
        midi_ = createMidiSynth();
    }
    return midi_;
}

gxSoundChannel* gxSoundSystem::playMusic(const char* file) {
    // Null becomes the empty name; the lower-cased name is the cache key, so Song.MID and song.mid
    // share one channel.
    std::string name(file ? file : "");
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (auto it = musicCache_.find(name); it != musicCache_.end()) {
        // A cached song restarts through replay instead of being opened again.
        it->second->replay();
        return it->second;
    }
    const bool stream = std::any_of(std::begin(STREAM_EXTENSIONS), std::end(STREAM_EXTENSIONS),
                                    [&](const char* ext) { return name.find(ext) != std::string::npos; });
    std::unique_ptr<gxMusicDecoder> decoder;
    if (stream) {
        decoder = openStreamDecoder(file);
    } else {
        // Names without a stream extension try tracker modules first, then MIDI.
        decoder = openModuleDecoder(file);
        if (!decoder && isMidiFile(file)) {
            decoder = openMidiDecoder(file, midiSynth());
        }
    }
    // What neither libsndfile nor the song players read, FFmpeg may (WMA/ASF, AAC); raw streams
    // have no header to tell their format by.
    if (!decoder && name.find(".raw") == std::string::npos) {
        decoder = openMediaDecoder(file);
    }
    if (!decoder) {
        return nullptr;
    }
    std::unique_ptr<gxMusicChannel> channel = gxMusicChannel::create(device_.get(), std::move(decoder), !stream);
    if (!channel) {
        return nullptr;
    }
    gxSoundChannel* result = channel.get();
    addChannel(std::move(channel));
    // Cached only on success, so a file that failed is tried again at the next call.
    musicCache_[name] = result;
    return result;
}

std::unique_ptr<gxSoundTrack> gxSoundSystem::playSoundTrack(const std::string& file) {
    // Movie sound always goes through FFmpeg and is never cached; the Track registers itself with
    // the system.
    std::unique_ptr<gxMusicDecoder> decoder = openMediaDecoder(file.c_str());
    if (!decoder) {
        return nullptr;
    }
    std::unique_ptr<gxMusicChannel> channel = gxMusicChannel::create(device_.get(), std::move(decoder), false);
    if (!channel) {
        return nullptr;
    }
    return std::make_unique<Track>(this, std::move(channel));
}

gxSoundChannel* gxSoundSystem::playCDTrack(int track, int mode) {
    cd_->stop();
    // The previous track is stopped first; mode 2 passes 2, mode 3 passes 0, and any other mode
    // passes 1.
    cd_->play(track, mode == 2 ? 2 : mode == 3 ? 0 : 1);
    return cd_;
}

// [SECTION] 3D

void gxSoundSystem::set3DFactors(float rolloff, float doppler, float distance) {
    device_->set3DFactors(rolloff, doppler, distance);
}

void gxSoundSystem::setListener(const gxSoundVec& position, const gxSoundVec& velocity, const gxSoundVec& forward,
                                const gxSoundVec& up) {
    device_->setListener(position, velocity, forward, up);
}

// [SECTION] gxSoundSample

void gxSoundSample::setLoop() {
    loop_ = true;
}

void gxSoundSample::setPitch(int hertz) {
    defaults_.frequency = hertz;
    defaultsApplied_ = false;
}

void gxSoundSample::setVolume(float volume) {
    defaults_.volume = soundVolumeUnits(volume);
    defaultsApplied_ = false;
}

void gxSoundSample::setPan(float pan) {
    defaults_.pan = soundPanUnits(pan);
    defaultsApplied_ = false;
}

gxSoundChannel* gxSoundSample::play() {
    return start(is3D_, gxSoundVec{}, gxSoundVec{});
}

gxSoundChannel* gxSoundSample::play3D(const gxSoundVec& position, const gxSoundVec& velocity) {
    return start(is3D_, position, velocity);
}

gxSoundChannel* gxSoundSample::start(bool at3D, const gxSoundVec& position, const gxSoundVec& velocity) {
    // Setters only change defaults_; they are copied to applied_ here, so a setter never changes a
    // sound already playing.
    if (!defaultsApplied_) {
        applied_ = defaults_;
        defaultsApplied_ = true;
    }
    gxVoiceStart s;
    s.buffer = buffer_;
    s.rate = rate_;
    s.stereo = channels_ == 2;
    s.is3D = at3D;
    s.loop = loop_;
    s.defaults = applied_;
    s.position = position;
    s.velocity = velocity;
    const gxVoiceId voice = system_->device_->startVoice(s);
    // With no voice free, no pool channel is taken, so a failed play leaves the pool as it was.
    if (voice.index < 0) {
        return nullptr;
    }
    // Every pool slot holds a gxPooledChannel, so the cast holds.
    auto* channel = static_cast<gxPooledChannel*>(system_->takePoolChannel());
    channel->assign(voice);
    return channel;
}
