// Extended memory through the XMS driver.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace zv {

// The XMS move request, 16 bytes packed as the XMS driver interface lays it out.
#pragma pack(push, 1)
struct _XMSstruct {
    uint32_t l;
    uint16_t srch;
    uint32_t srco;
    uint16_t desth;
    uint32_t desto;
};
#pragma pack(pop)
static_assert(sizeof(_XMSstruct) == 16);

extern pc::XmsEntry xmm;
extern uint16_t _xmm_ver;
extern _XMSstruct _xmsstruct;
extern uint16_t _xms_sg, _xms_of;
extern uint8_t _xms_error;

int _xms_detect();
uint16_t _xms_alloc(uint32_t l);
void _xms_dealloc(uint16_t h);
void _xms_move(uint16_t sh, uint32_t so, uint16_t dsh, uint32_t dso, uint32_t l);

void reset_xms();

} // namespace zv
