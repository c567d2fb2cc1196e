#ifndef RS_UI_RSRULESVIEW_H
#define RS_UI_RSRULESVIEW_H
// Interim: what the game's windows read of the rules server.
#include "game/application/rsapp.h"
class kGuiWindow;

namespace UI
{
namespace RsRulesView
{
inline int GetCurrentLevelIndex() { return RsApp::Instance()->GetRules().GetCurrentLevelIndex(); }
inline int GetPlayerClass() { return 0; }
inline double GetRemainingTime() { return 0.0; }
inline void PlayNamedSound(const char*) {}
inline void SetOnScreenGui(kGuiWindow*) {}
} // namespace RsRulesView
} // namespace UI

#endif
