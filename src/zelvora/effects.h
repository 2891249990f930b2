// Catalogue pictures drawn with effects: shifted colours, a running vertical wave, centred, and
// the three stages of the scatter effect. The animated ones keep their progress between calls
// and are called once per frame.
#pragma once

namespace zv {

// Amplitude of the held scatter stage, shared by the three stages.
extern int _destroy_data_still;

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
