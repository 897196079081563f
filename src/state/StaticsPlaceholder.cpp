// Definitions of the cross-scene statics until their classes' own .cpp files exist. Each owner
// moves its definition into its class's .cpp and deletes the line here.
#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/LevelSelection_Parking.h"
#include "frontend/loadingscene1.h"

namespace nh {
SoundManager* SoundManager::Instance = nullptr;
AdManager* AdManager::Instance = nullptr;
int AdManager::ram = 0;
bool AdManager::ram_ok = false;
int AdManager::c = 0;
AdsManager* AdsManager::instance = nullptr;
int LevelSelection::LevelNo = 0;
int LevelSelectionM3::LevelNo = 0;
int LevelSelection_Parking::LevelNo = 0;
int Garage::_index = 0;
int loadingscene1::camfar = 0;

// Operation bodies arrive with the managers' own .cpp files.
void SoundManager::PlaymenuSound() {}
void SoundManager::PlaymenuSoundoff() {}
void SoundManager::PlayMenuMusic() {}
void SoundManager::CompSound() {}
void SoundManager::CompSoundOff() {}
void SoundManager::PlayGameMusic1() {}
void SoundManager::PlayGameMusic1off() {}
void SoundManager::StopMusic() {}
void AdManager::ShowInterstitial() {}
void AdsManager::showWexaRectangleBannerBottomLeft() {}
void AdsManager::showWexaAdpativeBannerTop() {}
void AdsManager::hideWexaBottomLeftBanner() {}
void AdsManager::hideWexaTopBanner() {}
}  // namespace nh
