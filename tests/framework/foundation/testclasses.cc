/*
 * Registers the Rtti record of each test class under its parent, giving the chain Handler,
 * Controller, Camera, FixedCamera, and defines Probe's shared destructor counter.
 */
#include "framework/foundation/testclasses.h"

TOLL_IMPLEMENT_RTTI(FoundationTest::Probe, Foundation::RefCounted)
TOLL_IMPLEMENT_RTTI(FoundationTest::LongNamedLeakProbe, Foundation::RefCounted)
TOLL_IMPLEMENT_RTTI(FoundationTest::Controller, Message::Handler)
TOLL_IMPLEMENT_RTTI(FoundationTest::Camera, FoundationTest::Controller)
TOLL_IMPLEMENT_RTTI(FoundationTest::FixedCamera, FoundationTest::Camera)
TOLL_IMPLEMENT_RTTI(Tiny::Leak, Foundation::RefCounted)

int FoundationTest::Probe::destroyed = 0;
