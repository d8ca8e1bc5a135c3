// The engine functions the game calls, and the video extension's functions.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/engine.h"
#include "engine/error.h"

namespace eng {

namespace {

using Args = const Value*;

// Quotes a name so that in a message the layer named "3" differs from the layer with id 3.
std::string layerDesc(const Value& v) { return v.isString() ? "\"" + v.str() + "\"" : toString(v); }

// The game may name a layer by string or by id. The result is null when there is no such layer,
// and each caller decides what that means.
Engine::Layer* layerArg(Engine& e, const Value& v) {
    if (v.isString()) return e.layerByName(v.str());
    return e.layerById(v.whole());
}

// A game number as an integer of lo..hi, any fraction dropped toward zero.
// Not a finite number, or outside the range: a fatal error naming the
// function, what the number is for and the number.
long long integerIn(double v, double lo, double hi, const char* fn, const char* what) {
    // Tested before the range because a NaN compares false with both bounds and would slip
    // through.
    if (!std::isfinite(v))
        fatal(std::string(fn) + ": " + what + " " + numberText(v) + " is not a finite number");
    // The fraction goes before the range test, so for 0..255 both 255.9 and -0.5 are accepted, as
    // 255 and 0, while 256 is fatal.
    double t = std::trunc(v);
    if (t < lo || t > hi)
        fatal(std::string(fn) + ": " + what + " " + numberText(v) + " is outside " +
              numberText(lo) + ".." + numberText(hi));
    return static_cast<long long>(t);
}

// Passes a finite number through unchanged so the check can sit inside an expression; otherwise it
// does not return.
double finite(double v, const char* fn, const char* what) {
    if (!std::isfinite(v))
        fatal(std::string(fn) + ": " + what + " " + numberText(v) + " is not a finite number");
    return v;
}

// Indexes the rooms without a range check, so it may be called only while the engine's current
// room is a valid index.
std::string roomName(Engine& e) { return e.data().rooms[static_cast<size_t>(e.room().v)].name; }

// The engine has a single camera, and any other id is fatal. Each camera function calls this
// before it touches the view.
void checkCamera(const Value& cam, const char* fn) {
    if (cam.whole() != Engine::kCameraId)
        fatal(std::string(fn) + ": camera " + toString(cam) + " does not exist");
}

// -- rooms and assets

Value room_get_name(Engine& e, int, Args a) {
    // An index outside the rooms gives a placeholder text, not an error, so a game can probe for
    // rooms.
    int r = a[0].whole();
    if (r < 0 || r >= static_cast<int>(e.data().rooms.size())) return std::string("<undefined>");
    return e.data().rooms[static_cast<size_t>(r)].name;
}

Value room_goto(Engine& e, int, Args a) {
    e.roomGoto(RoomIndex(a[0].whole()));
    return {};
}

Value room_restart(Engine& e, int, Args) {
    e.roomRestart();
    return {};
}

Value game_end(Engine& e, int, Args) {
    e.gameEnd();
    return {};
}

// The number returned is an index within its own kind, so object 3 and sprite 3 both come back as
// 3 and the caller must know which kind it asked for. A name found nowhere gives -1.
Value asset_get_index(Engine& e, int, Args a) {
    const std::string& n = a[0].str();
    const GameData& d = e.data();
    // Objects, sprites (sounds, backgrounds, paths are none here), fonts,
    // scripts, then rooms: the first match wins.
    if (int i = d.findObject(n); i >= 0) return i;
    if (int i = d.findSprite(n); i >= 0) return i;
    if (int i = d.findFont(n); i >= 0) return i;
    for (size_t i = 0; i < d.scripts.size(); ++i)
        if (d.scripts[i] == n) return static_cast<int>(i);
    if (int i = d.findRoom(n); i >= 0) return i;
    return -1;
}

Value sprite_get_number(Engine& e, int, Args a) {
    int s = a[0].whole();
    if (s < 0 || s >= static_cast<int>(e.data().sprites.size())) return 0;
    return e.data().sprites[static_cast<size_t>(s)].frames;
}

// A name the game knows but has not yet assigned counts as not existing; both conditions must
// hold.
Value variable_global_exists(Engine& e, int, Args a) {
    VarId v = e.ownVarByName(a[0].str());
    return v.valid() && e.global().assigned(v);
}

// -- layers

Value layer_set_visible(Engine& e, int, Args a) {
    Engine::Layer* l = layerArg(e, a[0]);
    // A missing layer is reported on the console and the game runs on, with nothing changed.
    if (!l) {
        e.console("layer_set_visible: room " + roomName(e) + " has no layer " + layerDesc(a[0]));
        return {};
    }
    l->visible = a[1].truth();
    return {};
}

// A missing layer reads as hidden, with a console message to tell it from one that is really
// hidden.
Value layer_get_visible(Engine& e, int, Args a) {
    Engine::Layer* l = layerArg(e, a[0]);
    if (!l) {
        e.console("layer_get_visible: room " + roomName(e) + " has no layer " + layerDesc(a[0]));
        return 0;
    }
    return l->visible;
}

Value layer_get_id(Engine& e, int, Args a) {
    Engine::Layer* l = e.layerByName(a[0].str());
    return l ? l->id : -1;
}

// The -1 that layer_get_id gives for a missing layer is passed on as -1, so the two calls can be
// chained without a lookup.
Value layer_background_get_id(Engine& e, int, Args a) {
    if (a[0].isNumber() && a[0].whole() == -1) return -1;
    Engine::Layer* l = layerArg(e, a[0]);
    return l ? l->bgId : -1;
}

// Takes a background id, as layer_background_get_id returns it, not a layer id. The frame is
// stored as given, fraction included, and an unknown id changes nothing.
Value layer_background_index(Engine& e, int, Args a) {
    Engine::Layer* l = e.layerByBackground(a[0].whole());
    if (l) l->bgFrame = a[1].num();
    return {};
}

Value layer_background_get_index(Engine& e, int, Args a) {
    Engine::Layer* l = e.layerByBackground(a[0].whole());
    return l ? l->bgFrame : -1;
}

Value layer_background_get_sprite(Engine& e, int, Args a) {
    Engine::Layer* l = e.layerByBackground(a[0].whole());
    return l ? l->bgSprite : -1;
}

// -- input

Value point_in_rectangle(Engine&, int, Args a) {
    // All four edges belong to the rectangle. The corners are not put in order, so a left edge
    // greater than the right one contains no point.
    const Value &px = a[0], &py = a[1];
    return px >= a[2] && py >= a[3] && px <= a[4] && py <= a[5];
}

Value mouse_check_button_released(Engine& e, int, Args a) { return e.buttonReleased(a[0].whole()); }
Value mouse_check_button(Engine& e, int, Args a) { return e.buttonHeld(a[0].whole()); }
Value keyboard_check(Engine& e, int, Args a) { return e.keyHeld(a[0].whole()); }

// -- maths and strings

Value ceil_(Engine&, int, Args a) { return std::ceil(a[0].num()); }
Value string_(Engine&, int, Args a) { return toString(a[0]); }

// The upper bound is applied last and wins if the bounds are crossed: clamp(5, 10, 3) goes to 10
// and then to 3. A NaN value comes out as the upper bound, because it compares false with it.
Value clamp(Engine&, int, Args a) {
    double v = a[0].num(), lo = a[1].num(), hi = a[2].num();
    return std::min(hi, std::max(v, lo));
}

// Only a forward slash separates folders: "a/b.mp4" gives "b.mp4", a path ending in a slash gives
// an empty text, and one without a slash comes back whole.
Value filename_name(Engine&, int, Args a) {
    const std::string& p = a[0].str();
    size_t s = p.find_last_of('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

// -- files and documents

Value file_exists(Engine&, int, Args a) {
    // stat follows links, so a link to a regular file counts as existing, while a folder, a device
    // or a dangling link does not.
    struct stat st {};
    return ::stat(a[0].str().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The request is traced before it is carried out. Either hook may be unset; with no onOpenUrl the
// call does nothing more.
Value url_open(Engine& e, int, Args a) {
    const std::string& url = a[0].str();
    if (e.onTrace) e.onTrace("url", url);
    if (e.onOpenUrl) e.onOpenUrl(url);
    return {};
}

// -- buffers

int bufferTypeSize(int type) {
    // These sizes must agree with the C++ types buffer_poke stores, since its bounds check relies
    // on them. A code not listed gives -1, which the callers treat as an error.
    switch (type) {
        case 1:
        case 2:
        case 10: return 1;  // u8, s8, bool
        case 3:
        case 4:
        case 7: return 2;  // u16, s16, f16
        case 5:
        case 6:
        case 8: return 4;  // u32, s32, f32
        case 9:
        case 12: return 8;  // f64, u64
        default: return -1;
    }
}

Value buffer_sizeof(Engine&, int, Args a) {
    int n = bufferTypeSize(a[0].whole());
    if (n < 0) fatal("buffer_sizeof: unknown buffer type " + toString(a[0]));
    return n;
}

// Returns a reference because there is no failure result: fatal does not return. The function name
// is passed in for the message.
Engine::Buffer& bufferArg(Engine& e, const Value& v, const char* fn) {
    Engine::Buffer* b = e.buffer(v.whole());
    if (!b) fatal(std::string(fn) + ": buffer " + toString(v) + " does not exist");
    return *b;
}

Value buffer_create(Engine& e, int, Args a) {
    double size = a[0].num();
    int type = a[1].whole();
    if (type != 0) fatal("buffer_create: only fixed-size buffers (type 0) are supported");
    // Checked as a double before the cast, so NaN, infinity, fractions and sizes above 2^31 never
    // reach size_t.
    if (!std::isfinite(size) || size < 1 || size != std::floor(size) || size > 2147483648.0)
        fatal("buffer_create: bad size " + numberText(size) + " (a whole number of 1..2147483648)");
    return e.createBuffer(static_cast<size_t>(size), a[2].whole());
}

Value buffer_delete(Engine& e, int, Args a) {
    e.deleteBuffer(a[0].whole());
    return {};
}

Value buffer_get_size(Engine& e, int, Args a) {
    return static_cast<double>(bufferArg(e, a[0], "buffer_get_size").size);
}

// Gives the game the raw address of the bytes; video_grab_frame_buffer takes such an address and
// finds the buffer again from it.
Value buffer_get_address(Engine& e, int, Args a) {
    return Pointer{reinterpret_cast<uintptr_t>(bufferArg(e, a[0], "buffer_get_address").data)};
}

// Writes one number at a byte offset. A bad offset is only reported, but an unknown type or a
// value that does not fit its type is fatal. The offset is checked before the value, so an
// out-of-bounds poke never complains about its value.
Value buffer_poke(Engine& e, int, Args a) {
    Engine::Buffer& b = bufferArg(e, a[0], "buffer_poke");
    double off = a[1].num();
    int type = a[2].whole();
    int n = bufferTypeSize(type);
    if (n < 0) fatal("buffer_poke: unknown buffer type " + toString(a[2]));
    // The end of the value counts, not just its start: in an 8-byte buffer a 4-byte type fits at
    // offset 4 but not at 5. NaN fails the floor comparison, as it equals nothing.
    if (off < 0 || off != std::floor(off) || off + n > static_cast<double>(b.size)) {
        e.console("buffer_poke: offset " + toString(a[1]) + " lies outside the buffer of " +
                  std::to_string(b.size) + " bytes; nothing written");
        return {};
    }
    double v = a[3].num();
    uint8_t* p = b.data + static_cast<size_t>(off);
    // memcpy allows any offset, aligned or not, and stores in the machine's byte order. The writes
    // count must go up with every store, as buffer_set_surface uses it to see whether the bytes
    // changed.
    auto put = [&](auto x) {
        std::memcpy(p, &x, sizeof x);
        ++b.writes;
    };
    // Whole types take a finite number in their range (a fraction dropped);
    // f32 takes any number within its range, f64 any number.
    auto in = [&](double lo, double hi) { return integerIn(v, lo, hi, "buffer_poke", "value"); };
    switch (type) {
        case 1:
        case 10: put(static_cast<uint8_t>(in(0, 255))); break;
        case 2: put(static_cast<int8_t>(in(-128, 127))); break;
        case 3: put(static_cast<uint16_t>(in(0, 65535))); break;
        case 4: put(static_cast<int16_t>(in(-32768, 32767))); break;
        case 5: put(static_cast<uint32_t>(in(0, 4294967295.0))); break;
        case 6: put(static_cast<int32_t>(in(-2147483648.0, 2147483647.0))); break;
        case 8:
            // Infinity and NaN have f32 forms and pass; a finite number such as 1e39 has none, and
            // converting it would be undefined.
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
                fatal("buffer_poke: value " + numberText(v) + " is outside the range of an f32");
            put(static_cast<float>(v));
            break;
        case 9: put(v); break;
        case 12: {
            // integerIn cannot serve here: its long long result ends below 2^63, and an upper
            // bound of 2^64-1 would round to 2^64 as a double.
            finite(v, "buffer_poke", "value");
            // 2^64 itself is the first double past the u64 range.
            if (std::trunc(v) < 0 || v >= 18446744073709551616.0)
                fatal("buffer_poke: value " + numberText(v) + " is outside 0..2^64-1");
            put(static_cast<uint64_t>(v));
            break;
        }
        default: fatal("buffer_poke: buffer type " + toString(a[2]) + " cannot be written");
    }
    return {};
}

// Copies pixels from a buffer into a surface's texture, four bytes a pixel with no gap between
// rows. The upload is skipped if the same bytes are known to be in the texture already, which
// spares the work when a paused video is drawn again and again.
Value buffer_set_surface(Engine& e, int, Args a) {
    Engine::Buffer& b = bufferArg(e, a[0], "buffer_set_surface");
    Engine::Surface* s = e.surface(a[1].whole());
    if (!s) fatal("buffer_set_surface: surface " + toString(a[1]) + " does not exist");
    double off = a[2].num();
    // Widened before multiplying so a large surface cannot overflow int; 640 by 480 needs 1228800
    // bytes.
    size_t need = static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4;
    // The order matters: the offset is known to be whole, finite and within the buffer before it
    // is cast, and only then is it subtracted, so the unsigned difference cannot wrap.
    if (!std::isfinite(off) || off < 0 || off != std::floor(off) ||
        off > static_cast<double>(b.size) || static_cast<size_t>(off) > b.size ||
        b.size - static_cast<size_t>(off) < need) {
        e.console("buffer_set_surface: the buffer of " + std::to_string(b.size) +
                  " bytes from offset " + toString(a[2]) + " holds less than the surface's " +
                  std::to_string(need) + " bytes; nothing copied");
        return {};
    }
    plat::Renderer& r = e.renderer();
    // Identifies an upload by buffer, offset, the buffer's write count and the texture's write
    // count. A change to either side, such as a poke or drawing onto the surface, is meant to show
    // up as a different count.
    Engine::Surface::Upload now{a[0].whole(), static_cast<size_t>(off), b.writes,
                                r.textureWrites(s->texture)};
    if (now == s->uploaded && !e.options().rewriteUnchanged) return {};  // in place already
    // Bytes that are all a video frame's, as its grab left them, need no
    // look for see-through pixels when the frame has none.
    const VideoExtension::Grabbed& g = b.grabbed;
    // Equal counts mean nothing was written since the grab. The upload must also start where the
    // frame starts and stay within it, because bytes outside the frame may be see-through.
    const bool opaque =
        b.grabbedWrites == b.writes && g.opaque && g.at == b.data + now.offset && need <= g.bytes;
    // On failure `uploaded` keeps its old value, so the next call does not take these bytes for
    // present.
    if (!r.updateTexture(s->texture, b.data + now.offset, s->w * 4, opaque)) return {};
    // Read again because the upload itself may raise the texture's count; with the old number the
    // next comparison would never match.
    now.textureWrites = r.textureWrites(s->texture);
    s->uploaded = now;
    return {};
}

// -- window and display

Value window_set_size(Engine& e, int, Args a) {
    e.setWindowSize(a[0].whole(), a[1].whole());
    return {};
}
Value window_get_width(Engine& e, int, Args) { return e.windowWidth(); }
Value window_get_height(Engine& e, int, Args) { return e.windowHeight(); }
Value display_set_gui_size(Engine&, int, Args a) {
    a[0].num();
    a[1].num();
    return {};  // the game draws in room space only
}

// -- surfaces and drawing

Value surface_exists(Engine& e, int, Args a) {
    // Takes anything without an error: a string, a fraction or NaN is simply not a surface. The
    // range test comes before the cast, keeping the number within int.
    if (!a[0].isNumber()) return false;
    double id = a[0].num();
    return id == std::floor(id) && id >= 1 && id < 2e9 &&
           e.surface(static_cast<int>(id)) != nullptr;
}

Value surface_create(Engine& e, int, Args a) { return e.createSurface(a[0].whole(), a[1].whole()); }

Value surface_free(Engine& e, int, Args a) {
    int id = a[0].whole();
    // -1 stands for no surface and is ignored, so freeing a variable that never held one is
    // harmless.
    if (id != -1) e.freeSurface(id);
    return {};
}

// The draw state keeps the surface's id while the renderer gets its texture. Both must change
// together, here and in surface_reset_target, where -1 means no surface.
Value surface_set_target(Engine& e, int, Args a) {
    Engine::Surface* s = e.surface(a[0].whole());
    if (!s) fatal("surface_set_target: surface " + toString(a[0]) + " does not exist");
    e.drawState().target = a[0].whole();
    e.renderer().setTarget(s->texture);
    return true;
}

Value surface_reset_target(Engine& e, int, Args) {
    e.drawState().target = -1;
    e.renderer().setTarget(-1);
    return true;
}

// A colour is 0xBBGGRR: a finite number of 0..16777215 (a fraction dropped).
// An alpha is a finite number, taken within 0..1.
plat::Color colourOf(double c, double alpha, const char* fn) {
    // Red is the lowest byte: 255 is pure red and 16711680 (0xFF0000) is pure blue.
    long long v = integerIn(c, 0, 16777215, fn, "colour");
    // Finiteness is tested before the clamp, as a NaN would pass through it. Adding a half rounds
    // the result: 0.5 becomes 128.
    double al = std::clamp(finite(alpha, fn, "alpha"), 0.0, 1.0);
    return plat::Color{static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                       static_cast<uint8_t>((v >> 16) & 0xFF),
                       static_cast<uint8_t>(al * 255 + 0.5)};
}

Value draw_clear_alpha(Engine& e, int, Args a) {
    e.renderer().clear(colourOf(a[0].num(), a[1].num(), "draw_clear_alpha"));
    return {};
}

Value draw_set_colour(Engine& e, int, Args a) {
    plat::Color c = colourOf(a[0].num(), 1, "draw_set_colour");
    c.a = 255;
    e.drawState().colour = c;
    return {};
}

// The clamp keeps the later conversion to a byte in current() within 0..255.
Value draw_set_alpha(Engine& e, int, Args a) {
    e.drawState().alpha = std::clamp(finite(a[0].num(), "draw_set_alpha", "alpha"), 0.0, 1.0);
    return {};
}

Value draw_set_font(Engine& e, int, Args a) {
    // Anything that is not the index of a loaded font selects -1, which is handed on to fontFor
    // when text is measured or drawn.
    int f = a[0].isSet() && a[0].isNumber() ? a[0].whole() : -1;
    e.drawState().font = f >= 0 && f < static_cast<int>(e.data().fonts.size()) ? f : -1;
    return {};
}

Value draw_set_halign(Engine& e, int, Args a) {
    // Clamped because draw_text casts the number straight to plat::HAlign; 7 is taken as 2 and -1
    // as 0.
    e.drawState().halign = std::clamp(a[0].whole(), 0, 2);
    return {};
}

Value draw_set_valign(Engine& e, int, Args a) {
    e.drawState().valign = std::clamp(a[0].whole(), 0, 2);
    return {};
}

// Colour and alpha are set by separate calls and meet only here, so the alpha byte stored in the
// draw state's colour is never used.
plat::Color current(Engine& e) {
    plat::Color c = e.drawState().colour;
    c.a = static_cast<uint8_t>(e.drawState().alpha * 255 + 0.5);
    return c;
}

Value draw_rectangle(Engine& e, int, Args a) {
    double x1 = a[0].num(), y1 = a[1].num(), x2 = a[2].num(), y2 = a[3].num();
    bool outline = a[4].truth();
    // The corners may come in any order. Both ends are part of the shape, hence the + 1 below: x
    // from 10 to 19 is 10 wide, and equal corners still give one unit.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    plat::Color c = current(e);
    if (!outline) {
        e.renderer().fillRect(e.toScreen(x1, y1, x2 - x1 + 1, y2 - y1 + 1), c);
    } else {
        // The outline is four strips one room unit thick, top, bottom, left and right, drawn
        // inside the same bounds the filled form covers.
        e.renderer().fillRect(e.toScreen(x1, y1, x2 - x1 + 1, 1), c);
        e.renderer().fillRect(e.toScreen(x1, y2, x2 - x1 + 1, 1), c);
        e.renderer().fillRect(e.toScreen(x1, y1, 1, y2 - y1 + 1), c);
        e.renderer().fillRect(e.toScreen(x2, y1, 1, y2 - y1 + 1), c);
    }
    return {};
}

Value draw_surface_stretched(Engine& e, int, Args a) {
    Engine::Surface* s = e.surface(a[0].whole());
    if (!s) fatal("draw_surface_stretched: surface " + toString(a[0]) + " does not exist");
    // The whole surface is always the source. It is tinted white, so the draw colour has no effect
    // on it, but the draw alpha does.
    plat::RectI src{0, 0, s->w, s->h};
    e.renderer().drawTexture(
        s->texture, src, e.toScreen(a[1].num(), a[2].num(), a[3].num(), a[4].num()),
        static_cast<float>(e.drawState().alpha), plat::Color{255, 255, 255, 255});
    return {};
}

// Measures with the font selected at the time of the call, so draw_set_font has to come first, as
// it does for draw_text.
Value string_height(Engine& e, int, Args a) {
    std::string s = toString(a[0]);
    return e.renderer().textHeight(e.fontFor(e.drawState().font), s);
}

Value draw_text(Engine& e, int, Args a) {
    std::string s = toString(a[2]);
    // Only the position is converted to the screen, so the size is given as zero and only x and y
    // are read.
    plat::RectF p = e.toScreen(a[0].num(), a[1].num(), 0, 0);
    e.renderer().drawText(e.fontFor(e.drawState().font), s, p.x, p.y,
                          static_cast<plat::HAlign>(e.drawState().halign),
                          static_cast<plat::VAlign>(e.drawState().valign), current(e));
    return {};
}

// -- camera

Value camera_get_view_x(Engine& e, int, Args a) {
    checkCamera(a[0], "camera_get_view_x");
    return e.camera().x;
}
Value camera_get_view_y(Engine& e, int, Args a) {
    checkCamera(a[0], "camera_get_view_y");
    return e.camera().y;
}
Value camera_get_view_width(Engine& e, int, Args a) {
    checkCamera(a[0], "camera_get_view_width");
    return e.camera().w;
}
Value camera_get_view_height(Engine& e, int, Args a) {
    checkCamera(a[0], "camera_get_view_height");
    return e.camera().h;
}
Value camera_set_view_size(Engine& e, int, Args a) {
    checkCamera(a[0], "camera_set_view_size");
    double w = a[1].num(), h = a[2].num();
    // Written as !(w > 0) so that NaN is refused along with zero and negative sizes.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        fatal("camera_set_view_size: the view must have a finite size above 0, got " +
              numberText(w) + " x " + numberText(h));
    e.camera().w = w;
    e.camera().h = h;
    return {};
}
Value camera_set_view_pos(Engine& e, int, Args a) {
    checkCamera(a[0], "camera_set_view_pos");
    // The position may be negative or lie outside the room; it only has to be finite.
    e.camera().x = finite(a[1].num(), "camera_set_view_pos", "x");
    e.camera().y = finite(a[2].num(), "camera_set_view_pos", "y");
    return {};
}

// -- the video extension

double handle(const Value& v) { return v.num(); }

Value video_add(Engine& e, int, Args a) {
    // The engine is told of the new handle before the game receives it.
    double h = e.video().add(a[0].str());
    e.noteVideo(h);
    return h;
}
Value video_exists(Engine& e, int, Args a) { return e.video().exists(handle(a[0])); }
Value video_play(Engine& e, int, Args a) {
    e.video().play(handle(a[0]));
    return {};
}
Value video_pause(Engine& e, int, Args a) {
    e.video().pause(handle(a[0]));
    return {};
}
Value video_stop(Engine& e, int, Args a) {
    e.video().stop(handle(a[0]));
    return {};
}
Value video_delete(Engine& e, int, Args a) {
    e.video().remove(handle(a[0]));
    return {};
}
Value video_is_playing(Engine& e, int, Args a) { return e.video().isPlaying(handle(a[0])); }
Value video_is_paused(Engine& e, int, Args a) { return e.video().isPaused(handle(a[0])); }
Value video_get_width(Engine& e, int, Args a) { return e.video().width(handle(a[0])); }
Value video_get_height(Engine& e, int, Args a) { return e.video().height(handle(a[0])); }

// Copies a video's current frame to an address the game got from buffer_get_address, and keeps the
// record that lets buffer_set_surface skip work. False means no frame was delivered.
Value video_grab_frame_buffer(Engine& e, int, Args a) {
    size_t available = 0;
    // `available` is the room from the address to the end of its buffer, so an address in the
    // middle of one is allowed as long as a frame still fits.
    Engine::Buffer* b = e.bufferAt(a[1].ptr().address, available);
    if (!b) {
        e.console("video_grab_frame_buffer: the address lies in no buffer; nothing written");
        return false;
    }
    uint8_t* dst = reinterpret_cast<uint8_t*>(a[1].ptr().address);
    if (!e.video().exists(handle(a[0]))) return false;
    // Other writes raise only `writes`. After a grab at 6 and one poke the counts are 6 and 7, so
    // the record no longer describes the bytes and must not be used to skip a copy.
    if (b->grabbedWrites != b->writes) b->grabbed = {};  // written over since
    const VideoExtension::Grabbed before = b->grabbed;
    // With rewriteUnchanged set, no record is passed and each grab counts as a new write.
    VideoExtension::Grabbed* held = e.options().rewriteUnchanged ? nullptr : &b->grabbed;
    if (!e.video().grabFrame(handle(a[0]), dst, available, held)) {
        e.console("video_grab_frame_buffer: the buffer holds " + std::to_string(available) +
                  " bytes from the address, less than one frame; nothing written");
        return false;
    }
    // The count rises only if the record changed. The same frame grabbed twice leaves `writes`
    // alone, so buffer_set_surface finds nothing new to upload.
    if (!held || b->grabbed != before) b->grabbedWrites = ++b->writes;
    return true;
}

}  // namespace

// A function's position here is the index callFunction takes, so both must use this one table. The
// numbers are the least and most arguments allowed. Being static, the table gives out pointers
// that stay good for the whole run.
const std::vector<FunctionInfo>& Engine::functionTable() {
    static const std::vector<FunctionInfo> t = {
        {"room_get_name", room_get_name, 1, 1},
        {"room_goto", room_goto, 1, 1},
        {"room_restart", room_restart, 0, 0},
        {"game_end", game_end, 0, 0},
        {"asset_get_index", asset_get_index, 1, 1},
        {"sprite_get_number", sprite_get_number, 1, 1},
        {"variable_global_exists", variable_global_exists, 1, 1},
        {"layer_set_visible", layer_set_visible, 2, 2},
        {"layer_get_visible", layer_get_visible, 1, 1},
        {"layer_get_id", layer_get_id, 1, 1},
        {"layer_background_get_id", layer_background_get_id, 1, 1},
        {"layer_background_index", layer_background_index, 2, 2},
        {"layer_background_get_index", layer_background_get_index, 1, 1},
        {"layer_background_get_sprite", layer_background_get_sprite, 1, 1},
        {"point_in_rectangle", point_in_rectangle, 6, 6},
        {"mouse_check_button_released", mouse_check_button_released, 1, 1},
        {"mouse_check_button", mouse_check_button, 1, 1},
        {"keyboard_check", keyboard_check, 1, 1},
        {"ceil", ceil_, 1, 1},
        {"string", string_, 1, 1},
        {"clamp", clamp, 3, 3},
        {"filename_name", filename_name, 1, 1},
        {"file_exists", file_exists, 1, 1},
        {"url_open", url_open, 1, 1},
        {"buffer_sizeof", buffer_sizeof, 1, 1},
        {"buffer_create", buffer_create, 3, 3},
        {"buffer_delete", buffer_delete, 1, 1},
        {"buffer_get_size", buffer_get_size, 1, 1},
        {"buffer_get_address", buffer_get_address, 1, 1},
        {"buffer_poke", buffer_poke, 4, 4},
        {"buffer_set_surface", buffer_set_surface, 3, 3},
        {"window_set_size", window_set_size, 2, 2},
        {"window_get_width", window_get_width, 0, 0},
        {"window_get_height", window_get_height, 0, 0},
        {"display_set_gui_size", display_set_gui_size, 2, 2},
        {"surface_exists", surface_exists, 1, 1},
        {"surface_create", surface_create, 2, 2},
        {"surface_free", surface_free, 1, 1},
        {"surface_set_target", surface_set_target, 1, 1},
        {"surface_reset_target", surface_reset_target, 0, 0},
        {"draw_clear_alpha", draw_clear_alpha, 2, 2},
        {"draw_set_colour", draw_set_colour, 1, 1},
        {"draw_set_alpha", draw_set_alpha, 1, 1},
        {"draw_set_font", draw_set_font, 1, 1},
        {"draw_set_halign", draw_set_halign, 1, 1},
        {"draw_set_valign", draw_set_valign, 1, 1},
        {"draw_rectangle", draw_rectangle, 5, 5},
        {"draw_surface_stretched", draw_surface_stretched, 5, 5},
        {"string_height", string_height, 1, 1},
        {"draw_text", draw_text, 3, 3},
        {"camera_get_view_x", camera_get_view_x, 1, 1},
        {"camera_get_view_y", camera_get_view_y, 1, 1},
        {"camera_get_view_width", camera_get_view_width, 1, 1},
        {"camera_get_view_height", camera_get_view_height, 1, 1},
        {"camera_set_view_size", camera_set_view_size, 3, 3},
        {"camera_set_view_pos", camera_set_view_pos, 3, 3},
    };
    return t;
}

// Kept apart from the engine's own functions because these are reached through extensionImpl_,
// whose entries are positions in this table.
const std::vector<FunctionInfo>& Engine::extensionTable() {
    static const std::vector<FunctionInfo> t = {
        {"video_add", video_add, 1, 1},
        {"video_exists", video_exists, 1, 1},
        {"video_play", video_play, 1, 1},
        {"video_pause", video_pause, 1, 1},
        {"video_stop", video_stop, 1, 1},
        {"video_delete", video_delete, 1, 1},
        {"video_is_playing", video_is_playing, 1, 1},
        {"video_is_paused", video_is_paused, 1, 1},
        {"video_get_width", video_get_width, 1, 1},
        {"video_get_height", video_get_height, 1, 1},
        {"video_grab_frame_buffer", video_grab_frame_buffer, 2, 2},
    };
    return t;
}

// The names are unique, so the first match is the only one. A name not in the table gives -1,
// which callFunction would refuse as unbound.
int Engine::functionIndex(const std::string& name) const {
    const auto& t = functionTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (name == t[i].name) return static_cast<int>(i);
    return -1;
}

// Gives a position in extensionTable, not an index callFunction accepts; that one counts from
// kExtensionIndexBase and goes through extensionImpl_.
int Engine::extensionFunctionIndex(const std::string& name) {
    const auto& t = extensionTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (name == t[i].name) return static_cast<int>(i);
    return -1;
}

// The one gate to both tables. It settles the argument count and refuses unset arguments before
// the call, so the functions above index their arguments without checking either.
Value Engine::callFunction(int index, int argc, const Value* args) {
    const FunctionInfo* f = nullptr;
    if (index >= kExtensionIndexBase) {
        // Two steps: the distance from the base picks an entry of extensionImpl_, and that entry
        // picks the row of the table. A distance past its end leaves `f` null and ends in the
        // fatal error below.
        size_t n = static_cast<size_t>(index - kExtensionIndexBase);
        if (n < extensionImpl_.size())
            f = &extensionTable()[static_cast<size_t>(extensionImpl_[n])];
    } else if (index >= 0 && index < static_cast<int>(functionTable().size())) {
        f = &functionTable()[static_cast<size_t>(index)];
    }
    if (!f) fatal("call of an unbound function (index " + std::to_string(index) + ")");
    if (argc < f->minArgs || argc > f->maxArgs)
        fatal(std::string(f->name) + " takes " + std::to_string(f->minArgs) + " arguments, got " +
              std::to_string(argc));
    for (int i = 0; i < argc; ++i)
        if (!args[i].isSet())
            fatal(std::string(f->name) + ": argument " + std::to_string(i + 1) + " is unset");
    try {
        return f->fn(*this, argc, args);
    } catch (const FatalError& e) {
        // Every error of an engine function names the function.
        const std::string prefix = std::string(f->name) + ":";
        // A message that already names the function, like those from integerIn, is passed on as it
        // is, so the name does not appear twice.
        if (std::string_view(e.what()).starts_with(prefix)) throw;
        FatalError named(prefix + " " + e.what());
        // The new error starts with an empty `where`, so the code entry recorded in the first one
        // has to be carried over.
        named.where = e.where;
        throw named;
    }
}

}  // namespace eng
