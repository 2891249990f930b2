// Extended memory through the XMS driver.
#pragma once

#include <cstdint>

#include "pc.h"

namespace zv {

// The screen store's XMS block: the virtual screen's four bank slots and the 12-byte trailer
// after them (see store.cpp); start-up allocates it and counts it in the extended memory used.
constexpr uint32_t kScreenStoreBytes = 256012;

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

struct xms_state {
    pc::XmsEntry xmm = nullptr;        // the driver's entry point
    uint16_t _xmm_ver = 0;             // its version, BCD major.minor
    _XMSstruct _xmsstruct = {};        // the move request
    uint16_t _xms_sg = 0, _xms_of = 0; // where the move request lies
    uint8_t _xms_error = 0;            // the error code of the last call, 0 after success
};
inline xms_state xms_st;
inline pc::XmsEntry& xmm = xms_st.xmm;
inline uint16_t& _xmm_ver = xms_st._xmm_ver;
inline _XMSstruct& _xmsstruct = xms_st._xmsstruct;
inline uint16_t& _xms_sg = xms_st._xms_sg;
inline uint16_t& _xms_of = xms_st._xms_of;
inline uint8_t& _xms_error = xms_st._xms_error;

int _xms_detect();
uint16_t _xms_alloc(uint32_t l);
void _xms_dealloc(uint16_t h);
void _xms_move(uint16_t sh, uint32_t so, uint16_t dsh, uint32_t dso, uint32_t l);

void reset_xms();

} // namespace zv
