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
#include "platform/png.h"
#include "platform/render.h"

namespace eng {

class Engine;

// An engine function as the game calls it through its bound index.
using EngineFunction = Value (*)(Engine& e, int argc, const Value* args);

struct FunctionInfo {
    const char* name;
    EngineFunction fn;
    int minArgs, maxArgs;
};

// The game's key numbers.
namespace key = plat::key;

struct Options {
    std::string gameFile;
    bool headless = false;
    InitRecordFn initRecord = nullptr;  // the game's: fills the binding record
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
    struct Buffer {
        std::unique_ptr<uint8_t[]> storage;
        uint8_t* data = nullptr;
        size_t size = 0;
        int visit = 0;
    };
    struct Surface {
        plat::TextureId texture = -1;
        int w = 0, h = 0;
        int visit = 0;
    };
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

    // Pictures (engine/pictures.cpp). A sprite's strip starts decoding when
    // a room that can show it starts (its layers' backgrounds and its placed
    // instances' sprites), on threads in the background, what the room shows
    // at once first; drawing a picture waits for it. A decoded picture's
    // parts become textures when first drawn, and a few MiB more as each
    // frame begins; a sprite the code assigns is decoded when first drawn.
    // Past the budget, the pictures the current room has not used are
    // released, least recently drawn first; they are decoded again when a
    // room needs them.
    static constexpr size_t kPictureBudget = size_t(64) << 20;
    static constexpr size_t kPictureThreads = 6;  // decoding in the background
    // Decoded in the background and not yet taken by the renderer: at most
    // this many bytes (or one larger picture alone).
    static constexpr size_t kPictureInFlight = size_t(48) << 20;
    // Parts of pictures made textures as a frame begins: this many bytes
    // of them (at least one part).
    static constexpr size_t kPictureInstallPerFrame = size_t(8) << 20;
    void setPictureBudget(size_t bytes);
    size_t pictureBudget() const { return pictureBudget_; }
    size_t pictureBytes() const { return pictureBytes_; }  // held, as decoded RGBA
    bool pictureHeld(int sprite) const;
    // Waits until the background has decoded every picture asked for and
    // makes them all textures (for tests and benchmarks that look at what is
    // held).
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
    static constexpr plat::TextureId kPictureNone = -1, kPictureUnloaded = -2;
    plat::TextureId spriteTexture(int sprite);  // decodes on first use
    std::vector<plat::TextureId> spriteTextures_;
    struct PictureUse {
        size_t bytes = 0;    // while held
        uint64_t drawn = 0;  // when last drawn or readied
        int visit = 0;       // the room visit that last used it
    };
    std::vector<PictureUse> pictureUse_;          // by sprite
    std::vector<std::vector<int>> roomPictures_;  // by room: its sprites, largest first
    size_t pictureBudget_ = kPictureBudget, pictureBytes_ = 0;
    uint64_t pictureClock_ = 0;
    struct DecodedPicture {
        int sprite = -1;
        plat::PngRead read = plat::PngRead::Broken;
        plat::Image image;          // Done
        std::vector<uint8_t> file;  // Unsupported: for the renderer's own reader
        std::string err;            // Broken
    };
    DecodedPicture decodePicture(int sprite) const;  // any thread
    // Makes a decoded picture the sprite's texture (its parts made later),
    // or its plain box with the reason on the console.
    plat::TextureId installPicture(DecodedPicture& d);
    void pictureFailed(int sprite, const std::string& why);       // said on the console
    std::deque<std::pair<int, plat::TextureId>> unmadePictures_;  // sprite, its texture
    struct PictureWork;                                           // the background decoding
    struct PictureWorkStop {
        void operator()(PictureWork* w) const;  // stops and joins its threads
    };
    std::unique_ptr<PictureWork, PictureWorkStop> pictureWork_;
    DecodedPicture takePicture(int sprite);  // from the background, or decoded here
    void installDecoded(size_t budget);      // what the background has decoded, up to budget bytes
    size_t pictureSize(int sprite) const;    // decoded RGBA bytes
    void indexRoomPictures();
    void readyRoomPictures();               // the current room's, as it starts
    void notePictureUse(int sprite);        // after drawing or decoding it
    void releasePictures(size_t incoming);  // down to the budget, less what is coming
    void dropPicture(int sprite, plat::TextureId becomes);  // its texture and bytes let go
    std::map<std::pair<int, int>, plat::FontId> fonts_;     // (font index, size)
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
