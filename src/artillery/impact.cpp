#include "artillery/impact.h"

// Not built yet: each call keeps its place and does nothing.
namespace artillery {

void ResolveImpact() {}

}  // namespace artillery
