// The starfield: 200 single-pixel stars that drift away from the pointer's side of the screen
// and twinkle, drawn in every frame.
#pragma once

namespace zv {

#pragma pack(push, 1)
struct _star_ {
    int x, y;        // position, 0..639 and 0..399
    int a;           // twinkle direction, -1 or +1
    int k;           // slowness 1..5: one pixel every k + 1 frames
    int t;           // frames towards the next move
    unsigned char c; // colour index
};
#pragma pack(pop)

// The field and the drift of the current frame.
struct stars_state {
    _star_ _star[200] = {};
    struct {
        int ym = 0, yx = 0; // drift of this frame: only the signs are used
        int d = 0;          // frames towards the next twinkle
    } field;
};
inline stars_state stars_st;
inline _star_ (&_star)[200] = stars_st._star;

// Places the 200 stars with the (unseeded) generator.
void _init_stars();
// Advances and draws every star once.
void _star_effect();

void reset_stars();

} // namespace zv
