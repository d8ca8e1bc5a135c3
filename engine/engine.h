// The engine: loads the game data, binds the game's code through its
// binding record, runs rooms frame by frame and draws them.
//
// One frame: keyboard events, mouse events (every Mouse left released of the
// release, then every Mouse enter, then every Mouse leave), every Step, then
// drawing. Within a phase, object by object in object-index order, within an
// object in instance creation order. A room change takes effect at the end
// of the frame: no further event of that frame runs and it is not drawn.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/binding_record.h"
#include "engine/gamedata.h"
#include "engine/ids.h"
#include "engine/instance.h"
#include "engine/value.h"
#include "engine/video_extension.h"
#include "platform/keys.h"
#include "platform/render.h"

namespace eng {

class Engine;
class PictureCache;

// An engine function as the game calls it through its bound index.
using EngineFunction = Value (*)(Engine& e, int argc, const Value* args);

struct FunctionInfo {
    const char* name;
    EngineFunction fn;
    int minArgs, maxArgs;
};

// The game's key numbers.
namespace key = plat::key;

// How the pictures are decoded and held (engine/picture_cache.h).
struct PictureSettings {
    // Decoding threads in the background; 0: pictures are decoded on the
    // game's thread as they are drawn (or awaited); -1: as many as the
    // machine has cores, at most kMostThreads. 0 unless set: measured on a
    // shared machine, entries and the frames after them were quicker
    // without threads (see the README).
    int threads = 0;
    static constexpr size_t kMostThreads = 6;
    // One budget for the memory pictures take: those held as textures,
    // those on their way (decoding, or decoded and not yet textures), as
    // decoded RGBA, and the renderer's scaled copies of them. The copies
    // get a third of it, the pictures the rest (setPictureBudget changes
    // the pictures' share alone). With the rest of the game (about 40 MiB:
    // libraries, the output, fonts, videos) a tour of every room stays
    // within 128 MiB resident.
    size_t budget = size_t(80) << 20;
    // Decoded pictures made textures as a frame begins: this many bytes of
    // them (at least one picture).
    size_t installPerFrame = size_t(1) << 20;
    // On the game's thread, a packed picture is decompressed straight into
    // its texture where the renderer allows it; off (a benchmark setting):
    // decoded into memory, then copied into the texture.
    bool intoTexture = true;
};

// The frame of a sprite of `frames` frames that an image index shows.
int wrapFrame(double index, int frames);

struct Options {
    std::string gameFile;
    bool headless = false;
    PictureSettings pictures;
    InitRecordFn initRecord = nullptr;  // the game's: fills the binding record
    // Benchmark setting: the engine forgets what buffers and surfaces
    // hold, so video grabs and buffer uploads are carried out even when
    // the bytes they would write are already in place, and every upload's
    // pixels are looked at for see-through ones.
    bool rewriteUnchanged = false;
    // Benchmark setting: each video frame is decoded as soon as the one
    // before it is shown, rather than in the frame that shows it.
    bool videoDecodedAhead = false;
};

// Everything a frame's input brings, gathered before its events run.
struct FrameInput {
    bool moved = false;
    double windowX = 0, windowY = 0;
    std::vector<int> pressedButtons, releasedButtons;
    std::vector<int> keysDown, keysUp;
    bool quit = false;
    bool loseSurfaces = false;
    // The window was uncovered or resized: the frame is drawn anew in full.
    bool exposed = false;
};

class Engine {
public:
    explicit Engine(Options opts);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose game code is running (one per process at a time).
    static Engine& current();

    // Loading: binds the record, reads and checks the game data, loads the
    // sprites' pictures, makes the output. Throws LoadError.
    void load();

    // Starts the first room (frame 0 begins with it). A change asked for
    // while it starts is carried out here, before frame 0's events. Returns
    // false if the game ended while it started.
    bool start();
    // Runs one frame with the given input. Returns false once the game has
    // ended (game_end, or the window was closed); an ended game runs no more.
    bool frame(const FrameInput& in, double dt);
    // Ends the game: Game End events, then every resource is released.
    void end();

    // The frame that is running, or from end() on the last one that ran.
    int frameNumber() const { return ended_ && frame_ > 0 ? frame_ - 1 : frame_; }
    bool drewLastFrame() const { return drewLast_; }
    bool roomStartedLastFrame() const { return roomStartedLast_; }

    // Observers, for traces and tests.
    std::function<void(const std::string& kind, const std::string& text)> onTrace;
    // url_open: opens the address (a window build); headless runs only trace it.
    std::function<void(const std::string& address)> onOpenUrl;

    // --- state the game's code and the engine functions reach ---
    const GameData& data() const { return data_; }
    const SLLVMVars& record() const { return record_; }
    Instance& global() { return *global_; }
    RoomIndex room() const { return room_; }
    const std::string& workingDirectory() const { return workingDir_; }

    Instance* findInstance(InstanceId id);
    Instance& instance(InstanceId id);  // fatal if not in the current room
    const std::vector<Instance*>& instancesOf(ObjectIndex o) const;
    Instance& firstOf(ObjectIndex o);  // fatal if none
    const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }
    Value getObjectVar(ObjectIndex o, VarId v);                     // the first instance's
    void setObjectVar(ObjectIndex o, VarId v, const Value& value);  // every instance's

    void roomGoto(RoomIndex r);
    void roomRestart();
    void gameEnd();
    bool changePending() const { return pendingRoom_.valid() || endRequested_; }

    // Variables.
    std::string varName(VarId v) const;
    VarId ownVarByName(const std::string& name) const;  // invalid if none
    VarId builtinId(Builtin b) const { return VarId(static_cast<int>(b)); }

    // Functions by bound index.
    Value callFunction(int index, int argc, const Value* args);
    Value callMethod(const Value& method, int argc, Value* args);
    void eventInherited(Instance& self, Instance& other);
    int functionIndex(const std::string& name) const;  // engine table position, -1
    static const std::vector<FunctionInfo>& functionTable();
    // The extension functions linked into the program.
    static const std::vector<FunctionInfo>& extensionTable();
    static int extensionFunctionIndex(const std::string& name);

    // Input as the game sees it.
    double mouseX() const;  // room coordinates through the camera
    double mouseY() const;
    bool buttonReleased(int button) const;
    bool buttonHeld(int button) const;
    bool keyHeld(int k) const;

    // Layers of the current room.
    struct Layer {
        LayerDef def;
        std::string lowerName;
        int id = -1;
        bool visible = true;
        int bgId = -1;  // -1: no background element
        int bgSprite = -1;
        double bgFrame = 0;
        std::vector<Instance*> drawList;
    };
    std::vector<Layer>& layers() { return layers_; }
    Layer* layerByName(const std::string& name);
    Layer* layerById(int id);
    Layer* layerByBackground(int bgId);
    void console(const std::string& text);

    // Camera of view 0.
    struct Camera {
        double x = 0, y = 0, w = 1024, h = 768;
    };
    Camera& camera() { return camera_; }
    static constexpr int kCameraId = 0;

    // Window.
    plat::Renderer& renderer() { return *renderer_; }
    int windowWidth() const;
    int windowHeight() const;
    void setWindowSize(int w, int h);

    // Buffers and surfaces.
    // Bytes already in place are not written again: a grab of the video
    // frame a buffer holds, an upload of the bytes a surface holds. So a
    // video room's frame between two video frames is an unchanged frame.
    struct Buffer {
        std::unique_ptr<uint8_t[]> storage;
        uint8_t* data = nullptr;
        size_t size = 0;
        int visit = 0;
        uint64_t writes = 0;  // pokes and grabs into its bytes so far
        // The last grab's frame, as long as nothing wrote since (writes
        // still grabbedWrites).
        VideoExtension::Grabbed grabbed;
        uint64_t grabbedWrites = 0;
    };
    struct Surface {
        plat::TextureId texture = -1;
        int w = 0, h = 0;
        int visit = 0;
        // The last upload from a buffer: the buffer, its offset, the
        // buffer's writes then and the texture's writes right after.
        struct Upload {
            int buffer = -1;
            size_t offset = 0;
            uint64_t bufferWrites = 0, textureWrites = 0;
            bool operator==(const Upload&) const = default;
        } uploaded;
    };
    const Options& options() const { return opts_; }
    int createBuffer(size_t size, int alignment);
    Buffer* buffer(int id);
    // Resolves an address inside a live buffer: the buffer and the bytes
    // from the address to the buffer's end. Null for any other address.
    Buffer* bufferAt(uintptr_t address, size_t& available);
    void deleteBuffer(int id);
    int createSurface(int w, int h);
    Surface* surface(int id);  // null if it does not exist or was lost
    void freeSurface(int id);
    size_t liveBuffers() const { return buffers_.size(); }
    size_t liveSurfaces() const { return surfaces_.size(); }

    // Pictures (engine/picture_cache.h): a room's pictures start decoding
    // in the background as it starts; drawing one waits for it.
    PictureCache& pictures() { return *pictures_; }
    void setPictureBudget(size_t bytes);
    size_t pictureBudget() const;
    size_t pictureBytes() const;  // held, as decoded RGBA
    bool pictureHeld(int sprite) const;
    // Waits until the background has decoded every picture asked for that
    // fits the budget, and makes them textures (tests and benchmarks).
    void awaitPictures();

    VideoExtension& video() { return video_; }
    void noteVideo(double handle);  // a video the current room made

    // Drawing state and helpers (engine/draw.cpp).
    struct DrawState {
        plat::Color colour{255, 255, 255, 255};
        double alpha = 1;
        int font = -1;  // game data font index, -1: the default
        int halign = 0, valign = 0;
        int target = -1;  // surface id, -1: the room
    };
    DrawState& drawState() { return draw_; }
    plat::RectF toScreen(double x, double y, double w, double h) const;
    plat::FontId fontFor(int font);
    // Draws the room; false if a Draw event asked for a change, which ends the drawing.
    bool drawRoom();

    // What running code the error reports name.
    std::string runningEntry() const;

private:
    void bindRecord();
    void resolveEvents();
    void loadPictures();
    void startRoom(RoomIndex r);
    void endRoom();
    bool carryOutChanges();  // false if the game ended
    void dispatchToCreated(EventKind kind);
    void releaseVisit();
    void applyInput(const FrameInput& in);
    bool dispatch(EventKind kind, int number = 0);  // false if a change is pending
    bool runEvent(Instance& inst, EventKind kind, int number, Instance* other = nullptr);
    void call(int codeIndex, int objectOfCode, EventKind kind, Instance& self, Instance& other);
    bool contains(const Instance& inst, double px, double py) const;
    void advanceSprites();
    void drawInstance(Instance& inst);

    Options opts_;
    GameData data_;
    SLLVMVars record_{};
    std::vector<int> extensionImpl_;  // per declared extension function: extensionTable() position
    std::unique_ptr<Instance> global_;
    std::vector<bool> globalAssigned_;
    std::string workingDir_;

    // Per object: resolved event code (own or inherited) by kind; key presses by key.
    struct ObjectRt {
        std::array<int, kEventKindCount> code;        // code index, -1 none
        std::array<int, kEventKindCount> codeObject;  // the object whose code it is
        std::map<int, std::pair<int, int>> keys;      // key -> code, its object
    };
    std::vector<ObjectRt> objects_;
    std::vector<std::vector<int>> objectsWithEvent_;  // by kind: object indexes ascending
    std::set<int> keysWithEvents_;

    // Current room.
    RoomIndex room_;
    std::vector<std::unique_ptr<Instance>> instances_;
    std::unordered_map<int, Instance*> byId_;
    std::vector<std::vector<Instance*>> byObject_;
    std::vector<Layer> layers_;
    std::vector<int> layerDrawOrder_;
    Camera camera_;
    uint64_t serial_ = 0;
    int visit_ = 0;
    int nextLayerId_ = 1;

    RoomIndex pendingRoom_;
    bool endRequested_ = false;
    int frame_ = 0;
    bool drewLast_ = false;
    bool roomStartedLast_ = false;
    bool started_ = false;
    bool ended_ = false;

    // Input.
    double windowMouseX_ = 0, windowMouseY_ = 0;
    std::set<int> buttonsHeld_, buttonsReleased_;
    std::set<int> keysHeld_;

    // Resources.
    std::map<int, Buffer> buffers_;
    std::map<int, Surface> surfaces_;
    int nextBuffer_ = 1, nextSurface_ = 1;
    std::vector<std::pair<double, int>> roomVideos_;  // handle, visit
    VideoExtension video_;

    std::unique_ptr<plat::Renderer> renderer_;
    std::unique_ptr<PictureCache> pictures_;
    std::vector<std::vector<int>> roomSprites_;  // by room: the sprites it can show
    void readyRoomPictures();                    // the current room's, as it starts
    plat::TextureId spriteFrame(int sprite, int frame, plat::RectI& src);
    std::map<std::pair<int, int>, plat::FontId> fonts_;  // (font index, size)
    DrawState draw_;

    // Running code, innermost last.
    struct Running {
        int code;
        int object;
        EventKind kind;
    };
    std::vector<Running> running_;
    CallTrace traceNode_;
};

}  // namespace eng
