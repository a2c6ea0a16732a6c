/*
 * Finds the run's ad service in the engine's slot.
 */
#include "platform/ads/ads.h"

#include "platform/core/engine.h"

namespace gb::ads {
namespace {
}

AdService* AdService::Current() { return Engine::ServiceIn<AdService>(ServiceSlot::kAds); }

}  // namespace gb::ads
