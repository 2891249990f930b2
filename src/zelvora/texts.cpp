#include "texts.h"

#include "pc.h"

namespace zv {

const Texts& texts() {
    // Read on every use, so that a test which changes the edition between runs is never shown
    // a table chosen before.
    return pc::config().lang == pc::Lang::en ? kTextsEn : kTextsMs;
}

} // namespace zv
