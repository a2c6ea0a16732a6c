#include "platform/ads/ads.h"

namespace gb::ads {
namespace {
AdService* gCurrent = nullptr;
}

AdService* AdService::Current() { return gCurrent; }
void AdService::SetCurrent(AdService* service) { gCurrent = service; }

}  // namespace gb::ads
