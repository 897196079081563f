#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/components/Text.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"
#include "platform/kits/KeyBindings.h"

namespace nh {

// The settings of this machine, on a screen of the main menu opened from its settings panel: the
// graphics quality, the window mode, vsync, the 3D view's resolution scale, the master volume and
// the key bindings (each action's keys, rebound by pressing the new key), and the reset of the
// saved progress behind a confirmation. Every change is saved to the settings file at once and
// applied at once (the window, the sound and the keyboard take it from the settings). The rows'
// buttons show the option in force as chosen.
class SettingsScreen : public Behaviour {
 public:
  SceneObject* Screen = nullptr;             // the screen itself, over the menu's settings panel
  SceneObject* KeysScreen = nullptr;         // the key bindings, over the screen
  SceneObject* KeyPrompt = nullptr;          // "press the new key", while one is awaited
  SceneObject* ResetConfirm = nullptr;       // the question before the progress goes
  SceneObject* ResetDone = nullptr;          // the message after it went
  std::vector<SceneObject*> QualityButtons;  // auto, low, medium, high
  std::vector<SceneObject*> WindowButtons;   // windowed, full screen, borderless
  std::vector<SceneObject*> VsyncButtons;    // on, off
  Text* ScaleText = nullptr;                 // the 3D view's resolution scale, "100%"
  Text* VolumeText = nullptr;                // the master volume, "80%"
  std::vector<Text*> KeyTexts;               // each action's keys, in action order
  Text* KeyPromptText = nullptr;
  Text* KeysStatus = nullptr;  // what the last rebinding did, else how to rebind
  Text* Coins = nullptr;       // the menu's cash, shown again after a reset

  void onDisable() override;
  void onDestroy() override;
  void frame() override;

  void Open();
  void Close();
  void Quality(int quality);  // Settings::kQualityAuto, or a level 0..2
  void WindowMode(int mode);  // 0 windowed, 1 full screen, 2 borderless
  void Vsync(int on);         // 1 on, 0 off
  void ScaleDown();
  void ScaleUp();
  void VolumeDown();
  void VolumeUp();
  void OpenKeys();
  void CloseKeys();
  void Rebind(int action);  // an InputAction by number: waits for the next key
  // The key pressed while a rebinding waits (the window hands it over; the console's `call`);
  // "Escape" cancels.
  void KeyPressed(const std::string& key);
  void CancelRebind();
  void DefaultKeys();
  void ResetProgress();  // asks first
  void ConfirmReset();
  void CancelReset();
  void CloseResetDone();

  // The player's words for an action ("Steer left").
  static std::string actionLabel(InputAction action);

  static void describe(ClassBuilder<SettingsScreen>& c) {
    c.field("Screen", &SettingsScreen::Screen)
        .field("KeysScreen", &SettingsScreen::KeysScreen)
        .field("KeyPrompt", &SettingsScreen::KeyPrompt)
        .field("ResetConfirm", &SettingsScreen::ResetConfirm)
        .field("ResetDone", &SettingsScreen::ResetDone)
        .field("QualityButtons", &SettingsScreen::QualityButtons, 4)
        .field("WindowButtons", &SettingsScreen::WindowButtons, 3)
        .field("VsyncButtons", &SettingsScreen::VsyncButtons, 2)
        .field("ScaleText", &SettingsScreen::ScaleText)
        .field("VolumeText", &SettingsScreen::VolumeText)
        .field("KeyTexts", &SettingsScreen::KeyTexts, kInputActionCount)
        .field("KeyPromptText", &SettingsScreen::KeyPromptText)
        .field("KeysStatus", &SettingsScreen::KeysStatus)
        .field("Coins", &SettingsScreen::Coins)
        .op("Open", &SettingsScreen::Open)
        .op("Close", &SettingsScreen::Close)
        .op("Quality", &SettingsScreen::Quality)
        .op("WindowMode", &SettingsScreen::WindowMode)
        .op("Vsync", &SettingsScreen::Vsync)
        .op("ScaleDown", &SettingsScreen::ScaleDown)
        .op("ScaleUp", &SettingsScreen::ScaleUp)
        .op("VolumeDown", &SettingsScreen::VolumeDown)
        .op("VolumeUp", &SettingsScreen::VolumeUp)
        .op("OpenKeys", &SettingsScreen::OpenKeys)
        .op("CloseKeys", &SettingsScreen::CloseKeys)
        .op("Rebind", &SettingsScreen::Rebind)
        .op("KeyPressed", &SettingsScreen::KeyPressed)
        .op("CancelRebind", &SettingsScreen::CancelRebind)
        .op("DefaultKeys", &SettingsScreen::DefaultKeys)
        .op("ResetProgress", &SettingsScreen::ResetProgress)
        .op("ConfirmReset", &SettingsScreen::ConfirmReset)
        .op("CancelReset", &SettingsScreen::CancelReset)
        .op("CloseResetDone", &SettingsScreen::CloseResetDone);
  }

 private:
  // Shows every setting's value and marks the options in force.
  void refresh();
  // Saves the settings (the listeners apply them) and shows them.
  void commit();
  void stopWaiting();

  std::optional<InputAction> waiting_;  // the action whose key is awaited
};

}  // namespace nh
