/*
 * Keeps one process-wide pointer to the platform, never deleting it.
 */
#include "ui/services.h"

namespace ui {

namespace {
Services* current = nullptr;
}

// Needs an earlier set_services with a non-null pointer.
Services& services() {
    return *current;
}
void set_services(Services* s) {
    current = s;
}
Services* installed_services() {
    return current;
}

}  // namespace ui
