// Catalogue pictures drawn with effects: shifted colours, a running vertical wave, centred, and
// the three stages of the scatter effect. The animated ones keep their progress between calls
// and are called once per frame.
#pragma once

namespace zv {

// What the animated effects keep from one call to the next, with the values at program start.
struct effects_state {
    // Amplitude of the held scatter stage, shared by the three stages.
    int _destroy_data_still = 0;
    // _put_img_wave.
    struct {
        int o = 0;  // phase in degrees
        int ol = 0; // phase the next group of calls starts from
        int k = 0;  // calls of the current group, 0..4
    } wave;
    // The three scatter stages, each with its own running index b.
    struct {
        int b = 0;
        int amplitude = 0; // 0..50
    } destroy;
    struct {
        int b = 0;
    } still;
    struct {
        int b = 0;
        int amplitude = 50; // 50..1
    } dedestroy;
};
inline effects_state effects_st;
inline int& _destroy_data_still = effects_st._destroy_data_still;

// Colour indices shifted by b and held within ll..lh.
void _put_img_brightness(unsigned int h, int x, int y, int b, int ll, int lh);
// Columns displaced by a running cosine wave; sp is the phase step per column in degrees.
void _put_img_wave(unsigned int h, int x, int y, int sp);
// Centred on (x, y).
void _put_img_center(unsigned int h, int x, int y);
// Breaking apart: amplitudes 0..50; 1 on the 51st call.
int _put_img_destroy(unsigned int h, int x, int y);
// Held at _destroy_data_still, which grows (a > 0), shrinks (a < 0, not below 0) or holds.
void _put_img_destroy_still(unsigned int h, int x, int y, int a);
// Assembling: amplitudes 50..1; 1 on the 50th call.
int _put_img_dedestroy(unsigned int h, int x, int y);

void reset_effects();

} // namespace zv
