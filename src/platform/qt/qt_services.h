// Placeholder until the Qt platform is written.
#pragma once
#include "shell/ui_services.h"
namespace qtplatform {
class QtServices;
}
