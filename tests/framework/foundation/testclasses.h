#ifndef TOLL_TEST_FOUNDATION_TESTCLASSES_H
#define TOLL_TEST_FOUNDATION_TESTCLASSES_H
//------------------------------------------------------------------------------
/**
    Small classes for the object-model tests: a destructor-counting probe,
    two leak probes with a short and a long class name, and a chain of
    handler subclasses that stands in for the deeper levels of the tree.
*/
#include "foundation/refcounted.h"
#include "message/handler.h"

namespace FoundationTest
{

class Probe : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI
    ~Probe() override { destroyed++; }
    static int destroyed;
};

class LongNamedLeakProbe : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI
};

class Controller : public Message::Handler
{
public:
    TOLL_DECLARE_RTTI
};

class Camera : public Controller
{
public:
    TOLL_DECLARE_RTTI
};

class FixedCamera : public Camera
{
public:
    TOLL_DECLARE_RTTI
};

} // namespace FoundationTest

namespace Tiny
{

/// Its class name "Tiny::Leak" is shorter than 14 characters.
class Leak : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI
};

} // namespace Tiny

#endif
