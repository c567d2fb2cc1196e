/*
 * Parses a command prototype string of the form outputs_name_inputs, where outputs and inputs are
 * strings of type letters and "v" stands for none. The constructor names the prototype and counts
 * the letters, checking the total against MaxArgs. It then builds a template kCmd whose slots are
 * typed outputs first, then inputs. For example, "s_getname_i" gives the name getname, one string
 * output in slot 0 and one int input in slot 1.
 */
#include "kernel/kcmdproto.h"
#include "kernel/kcmd.h"

#include <cstring>

namespace
{

/// Types one argument slot of the template by its prototype letter.
void TypeArg(kArg& arg, char c)
{
    switch (c) {
        case 'i': arg.SetI(0); break;
        case 'f': arg.SetF(0.0f); break;
        // Types the slot as a String with a null pointer.
        case 's': arg.SetS(nullptr); break;
        case 'b': arg.SetB(false); break;
        case 'o': arg.SetO(nullptr); break;
        case 'l': arg.SetL(nullptr, 0); break;
        default: break;
    }
}

/// The number of argument letters in one part of a prototype ("v" is none).
int CountArgs(const char* str)
{
    int num = 0;
    for (const char* p = str; *p; p++) {
        const char c = *p;
        k_assert(kCmdProto::IsValidArg(c));
        if (c != 'v') {
            num++;
        }
    }
    return num;
}

} // namespace

kCmdProto::kCmdProto(const char* def, kFourCC id) :
    kHashNode(nullptr),
    fourcc(id),
    numInArgs(0),
    numOutArgs(0),
    cmdLocked(false),
    cmdTemplate(nullptr)
{
    k_assert(def);
    // The stored definition stays whole; only the working copy below is cut up.
    kStrNCopy(this->protoDef, def, sizeof(this->protoDef));

    // Split a working copy into outputs, name and inputs.
    char buf[MaxProtoDef];
    kStrNCopy(buf, this->protoDef, sizeof(buf));
    char* outArgStr = buf;
    // The first '_' ends the outputs and the next ends the name, so a command name cannot itself
    // contain '_'.
    char* nameStr = strchr(outArgStr, '_');
    char* inArgStr = nameStr ? strchr(nameStr + 1, '_') : nullptr;
    k_assert(outArgStr && nameStr && inArgStr);
    *nameStr++ = 0;
    *inArgStr++ = 0;
    this->SetName(nameStr);

    const int numIn = CountArgs(inArgStr);
    const int numOut = CountArgs(outArgStr);
    // The command's slots hold outputs and inputs together.
    k_assert2(numIn + numOut <= MaxArgs, "too many arguments in command prototype");
    this->numInArgs = uchar(numIn);
    this->numOutArgs = uchar(numOut);

    this->cmdTemplate = kNew(kCmd)(this);
    // Outputs fill the slots before inputs, so in "i_add_ii" the result is slot 0 and the inputs
    // are slots 1 and 2.
    int slot = 0;
    for (const char* p = outArgStr; *p; p++) {
        if (*p != 'v') {
            TypeArg(this->cmdTemplate->Slot(slot++), *p);
        }
    }
    for (const char* p = inArgStr; *p; p++) {
        if (*p != 'v') {
            TypeArg(this->cmdTemplate->Slot(slot++), *p);
        }
    }
}

kCmdProto::~kCmdProto()
{
    if (this->cmdTemplate) {
        kDelete(this->cmdTemplate);
        this->cmdTemplate = nullptr;
    }
}

bool kCmdProto::IsValidArg(char c)
{
    switch (c) {
        case 'b':
        case 'f':
        case 'i':
        case 'l':
        case 'o':
        case 's':
        case 'v':
            return true;
        default:
            return false;
    }
}
