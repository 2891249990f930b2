#include "app.h"

namespace zv {

void reset_app_state() {
    app = {};
}

} // namespace zv
