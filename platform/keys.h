// The key numbers the game sees: what the keyboard's keys become in input
// events, what the game's code checks and what the input script names.
// Keys not listed here are not reported.
#pragma once

namespace plat::key {

inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Digit0 = 48;  // the digits 0-9: 48-57
inline constexpr int A = 65;       // the letters A-Z: 65-90, by their upper-case code
inline constexpr int KeypadPlus = 107;
inline constexpr int KeypadMinus = 109;  // checked held, either minus key counts
inline constexpr int Minus = 189;        // the main row's minus key: its own key, held apart

}  // namespace plat::key
