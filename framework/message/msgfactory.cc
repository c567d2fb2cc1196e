/*
 * Sets up a pool for each message id the framework uses and hands messages out of it. The
 * constructor first gives all 192 pools their ids, then initialises only the ids in the
 * registration table with a signature and a pool size. Create and GetPool index the pool array by
 * id after a range assertion. An id left out of the table keeps an empty pool, so Create on it
 * fails inside the pool's Alloc with an error naming that id.
 */
#include "message/msgfactory.h"
#include "message/msgids.h"

TOLL_IMPLEMENT_RTTI(Message::MsgFactory, Foundation::RefCounted)

namespace Message
{

namespace
{

// One table row: the message id, its argument letters in slot order, and how many messages of that
// id are prepared.
struct Registration
{
    int id;
    const char* signature;
    int poolSize;
};

// In registration order; 14 follows 15.
const Registration registrations[] = {
    { MoveForward, "f", 128 },
    { MoveBackward, "f", 128 },
    { MoveLeft, "f", 128 },
    { MoveRight, "f", 128 },
    { MoveRunOn, "", 128 },
    { MoveRunOff, "", 128 },
    { MoveJump, "", 128 },
    { MoveStop, "", 128 },
    { ViewerUp, "f", 128 },
    { ViewerDown, "f", 128 },
    { ViewerLeft, "f", 128 },
    { ViewerRight, "f", 128 },
    { ViewerReset, "", 128 },
    { LmbDown, "", 128 },
    { LmbDownShift, "", 128 },
    { InputReserved14, "", 128 },
    { RmbDown, "", 128 },
    { DebugKey, "s", 128 },
    { ViewerOn, "", 128 },
    { ViewerOff, "", 128 },
    { MouseMove, "ff", 128 },
    { ZoomIn, "", 128 },
    { ZoomOut, "", 128 },
    { CycleFocus, "", 128 },
    { TogglePause, "", 128 },
    { Use, "", 128 },
    { Reload, "", 128 },
    { InventoryOn, "", 128 },
    { InventoryOff, "", 128 },
    { InventorySelect, "i", 128 },
    { ScrollDown, "", 128 },
    { ScrollUp, "", 128 },
    { LmbPressed, "", 128 },
    { MotionStop, "", 128 },
    { MotionSetTransform, "ffff", 128 },
    { MotionDirection, "ff", 128 },
    { MotionRotate, "f", 128 },
    { MotionGoto, "fff", 128 },
    { MotionTurn, "ff", 128 },
    { MotionDirectionCameraRelative, "ff", 128 },
    { MotionTurnCameraRelative, "ff", 128 },
    { MotionReserved72, "s", 128 },
    { MotionJump, "", 128 },
    { MotionSetSpeed, "i", 128 },
    { CameraReserved80, "ff", 128 },
    { CameraReserved81, "f", 128 },
    { CameraReserved82, "", 128 },
    { CameraReserved83, "", 128 },
    { PlaySound, "sfffffffi", 512 },
    { Reserved112, "iifff", 512 },
    { Reserved128, "i", 64 },
    { BaseAnimation, "sb", 256 },
    { OverlayAnimation, "s", 256 },
    { AttachToJoint, "ss", 64 },
    { DetachFromJoint, "s", 64 },
    { PlayVisualEffect, "sm", 128 },
    { Reserved184, "", 128 },
    { Reserved185, "s", 128 },
    { Reserved186, "s", 128 },
};

} // namespace

//------------------------------------------------------------------------------
MsgFactory::MsgFactory()
{
    for (int i = 0; i < NumMsgIds; i++) {
        // This runs for every id before registration, so even an unregistered pool reports the
        // requested id, not -1, when Alloc finds it empty.
        this->pools[i].SetId(i);
    }
    // Called here, Register is always this class's own.
    for (const Registration& r : registrations) {
        // For example, the MouseMove row prepares 128 messages, each with two float slots starting
        // at 0.
        MsgFactory::Register(r.id, r.signature, r.poolSize);
    }
}

//------------------------------------------------------------------------------
MsgFactory::~MsgFactory()
{
}

//------------------------------------------------------------------------------
void
MsgFactory::Register(int id, const char* signature, int poolSize)
{
    k_assert((id >= 0) && (id < NumMsgIds));
    // Init asserts that the pool has no block yet, so registering the same id twice is fatal.
    this->pools[id].Init(id, signature, poolSize);
}

//------------------------------------------------------------------------------
Msg*
MsgFactory::Create(int id)
{
    k_assert((id >= 0) && (id < NumMsgIds));
    // Alloc moves a free message onto the pool's allocated list, and its count stays 0 until the
    // caller adds a reference.
    return this->pools[id].Alloc();
}

//------------------------------------------------------------------------------
const MsgPool&
MsgFactory::GetPool(int id) const
{
    k_assert((id >= 0) && (id < NumMsgIds));
    return this->pools[id];
}

} // namespace Message
