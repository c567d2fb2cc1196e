#ifndef RS_APPLICATION_RSLOADLEVELHANDLER_H
#define RS_APPLICATION_RSLOADLEVELHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsLoadLevelHandler
    The framework's level loading with the game's music around it: entering
    stops every sound and marks the rules server as loading; leaving starts
    the world's music and the plane's engine loop, chosen by the start
    level's index in the level table.
*/
#include "application/loadlevelhandler.h"

namespace Application
{

class RsLoadLevelHandler : public LoadLevelHandler
{
public:
    TOLL_DECLARE_RTTI

    /// The music and the engine loop of one band of level indices.
    struct LevelSounds
    {
        const char* music;
        const char* engineLoop;
    };

    RsLoadLevelHandler();
    ~RsLoadLevelHandler() override;

    void OnStateEnter(const kString& prevState) override;
    void OnStateLeave(const kString& nextState) override;

    /// The sounds of a level index; both null outside 0..16.
    static LevelSounds GetLevelSounds(int levelIndex);
};

} // namespace Application

#endif
