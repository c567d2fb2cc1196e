#ifndef TOLL_MESSAGE_MSGIDS_H
#define TOLL_MESSAGE_MSGIDS_H
//------------------------------------------------------------------------------
/**
    The ids of the framework's messages. The handler families accept fixed
    ranges: input controllers 0 to 32, motion controllers 64 to 74, camera
    controllers 80 to 83, the actor graphics controller 64, 66 to 71, 73, 74
    and 144 to 147, the sound effect handler 96, the visual effect handler
    176. The argument letters of each id are listed beside it.
*/

namespace Message
{

enum MsgId
{
    // input (Input::Server)
    MoveForward = 0,            // f amount
    MoveBackward = 1,           // f
    MoveLeft = 2,               // f
    MoveRight = 3,              // f
    MoveRunOn = 4,
    MoveRunOff = 5,
    MoveJump = 6,
    MoveStop = 7,
    ViewerUp = 8,               // f amount
    ViewerDown = 9,             // f
    ViewerLeft = 10,            // f
    ViewerRight = 11,           // f
    ViewerReset = 12,
    LmbDown = 13,
    InputReserved14 = 14,
    LmbDownShift = 15,
    RmbDown = 16,
    DebugKey = 17,              // s input state name
    ViewerOn = 18,
    ViewerOff = 19,
    MouseMove = 20,             // ff
    ZoomIn = 21,
    ZoomOut = 22,
    CycleFocus = 23,
    TogglePause = 24,
    Use = 25,
    Reload = 26,
    InventoryOn = 27,
    InventoryOff = 28,
    InventorySelect = 29,       // i slot 0 to 4
    ScrollDown = 30,
    ScrollUp = 31,
    LmbPressed = 32,

    // motion
    MotionStop = 64,
    MotionSetTransform = 65,    // ffff x, y, z, heading
    MotionDirection = 66,       // ff x, z
    MotionRotate = 67,          // f angle
    MotionGoto = 68,            // fff x, y, z
    MotionTurn = 69,            // ff x, z
    MotionDirectionCameraRelative = 70, // ff
    MotionTurnCameraRelative = 71,      // ff
    MotionReserved72 = 72,      // s
    MotionJump = 73,
    MotionSetSpeed = 74,        // i speed table index

    // camera
    CameraReserved80 = 80,      // ff
    CameraReserved81 = 81,      // f
    CameraReserved82 = 82,
    CameraReserved83 = 83,

    // sound: name, position x y z, velocity x y z, volume, an int (0)
    PlaySound = 96,             // sfffffffi
    Reserved112 = 112,          // iifff
    Reserved128 = 128,          // i

    // character graphics
    BaseAnimation = 144,        // sb name, flag
    OverlayAnimation = 145,     // s name
    AttachToJoint = 146,        // ss joint, resource
    DetachFromJoint = 147,      // s joint

    // visual effects
    PlayVisualEffect = 176,     // sm effect name, transform

    Reserved184 = 184,
    Reserved185 = 185,          // s
    Reserved186 = 186,          // s
};

} // namespace Message

#endif
