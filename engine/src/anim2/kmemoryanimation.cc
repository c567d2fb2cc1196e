/*
 * Holds an animation's groups and keys in memory, loads them from the text or binary format, and
 * samples curves from them. LoadResource picks the reader by the file name's extension and passes
 * any failure of a named file to kError. Load reads an entry from inside an open file and decides
 * its format by the binary magic; on failure it only prints, drops the partial data and returns
 * false. Both paths fill groupArray and keyArray through the readers and set the state to Valid
 * only on success. SampleCurves maps a time to two frames and interpolates each curve's keys
 * between them.
 */
#include "anim2/kmemoryanimation.h"
#include "kanimfilereader.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "mathlib/quaternion.h"

#include <algorithm>
#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    // Registers the class with the kernel server, handing over the name "kanimation" along with
    // it.
    cl->SetProperName("kMemoryAnimation");
    cl->SetInstanceSize(sizeof(kMemoryAnimation));
    ks->AddClass("kanimation", cl);
    return true;
}

kRoot* NewObject()
{
    // Creation function that the class module uses for new instances.
    return kNew(kMemoryAnimation);
}

/// The largest fraction between two frames, so that sampling never reaches
/// the next frame exactly.
const float MaxInbetween = 0.99f;

/// Reads up to length bytes of an open file from its position into a text
/// with a terminating zero; returns the bytes read.
int ReadText(kFile* file, int length, kArray<char>& outText)
{
    // One more byte than requested, for the terminating zero that kReadKanim2 requires at
    // text[length].
    outText.SetFixedSize(length + 1);
    // A negative result from Read counts as nothing read, so the terminator lands at index 0 and
    // the text is empty; a length of 0 reads nothing.
    const int got = (length > 0) ? std::max(0, file->Read(outText.Begin(), length)) : 0;
    outText[got] = 0;
    return got;
}

} // namespace

// Module record naming the class together with its init and creation functions.
const kClassModule kMemoryAnimation::Module = { "kmemoryanimation", InitClass, NewObject };

kMemoryAnimation::kMemoryAnimation()
{
}

kMemoryAnimation::~kMemoryAnimation()
{
    // Releases loaded data when the animation is destroyed while still loaded.
    if (this->IsLoaded()) {
        this->Unload();
    }
}

int kMemoryAnimation::GetByteSize() const
{
    // Counts key storage only; e.g. 100 keys take 100 * sizeof(vector4) bytes, and groups and
    // curves are not counted.
    return this->keyArray.Size() * int(sizeof(vector4));
}

//------------------------------------------------------------------------------
bool kMemoryAnimation::LoadResource()
{
    k_assert(this->IsUnloaded());
    const kString name = this->GetFilename();
    const char* ext = name.GetExtension();
    bool success = false;
    // The extension alone picks the reader; any other extension returns false without reading or
    // changing the state.
    if (ext && 0 == strcmp(ext, "kanim2")) {
        success = this->LoadKanim2(name);
    } else if (ext && 0 == strcmp(ext, "kax2")) {
        success = this->LoadKax2(name);
    } else {
        return false;
    }
    if (success) {
        this->SetState(Valid);
    }
    return success;
}

void kMemoryAnimation::UnloadResource()
{
    if (!this->IsUnloaded()) {
        this->DropData();
    }
}

void kMemoryAnimation::DropData()
{
    // The base class unloads first, then the keys, which this class holds itself.
    kAnimation::UnloadResource();
    this->keyArray.SetFixedSize(0);
}

bool kMemoryAnimation::LoadKanim2(const kString& fileName)
{
    k_assert(this->IsUnloaded());
    kFile* file = this->refFileServer->NewFileObject();
    k_assert(file);
    if (!file->Open(fileName.Get(), "r")) {
        file->Release();
        kError("kMemoryAnimation::LoadKanim2(): Could not open file %s\n", fileName.Get());
    }
    kString source;
    // This source text begins every line the reader prints about broken data.
    source.Format("file '%s'", fileName.Get());
    kArray<char> text;
    // A negative file size reads as 0, which gives an empty text.
    const int length = ReadText(file, std::max(0, file->GetSize()), text);
    file->Close();
    file->Release();

    kString word;
    const kAnimFileResult result =
        kReadKanim2(text.Begin(), length, source.Get(), this->groupArray, this->keyArray, word);
    // Wrong type and unknown keyword print their own message with the offending word before the
    // general one below.
    if (kAnimFileWrongType == result) {
        kError("kMemoryAnimation::LoadKanim2(): Invalid type %s, must be 'kanim2'\n", word.Get());
    }
    if (kAnimFileUnknownKeyword == result) {
        kError("kMemoryAnimation::LoadKanim2(): Unknown keyword %s in kanim2 file %s\n", word.Get(),
               fileName.Get());
    }
    // The reader has said what is wrong; a named file that cannot be read
    // is as fatal as one that cannot be opened.
    if (kAnimFileOk != result) {
        kError("kMemoryAnimation::LoadKanim2(): Could not read file %s\n", fileName.Get());
    }
    return true;
}

bool kMemoryAnimation::LoadKax2(const kString& fileName)
{
    k_assert(this->IsUnloaded());
    kFile* file = this->refFileServer->NewFileObject();
    k_assert(file);
    if (!file->Open(fileName.Get(), "rb")) {
        file->Release();
        kError("kMemoryAnimation::LoadKax2(): Could not open file %s!", fileName.Get());
    }
    kString source;
    source.Format("file '%s'", fileName.Get());
    // The binary reader reads straight from the open file, so the file is closed only after it
    // returns.
    const kAnimFileResult result =
        kReadKax2(file, file->GetSize(), source.Get(), this->groupArray, this->keyArray);
    file->Close();
    file->Release();
    if (kAnimFileNotKax2 == result) {
        kError("kMemoryAnimation::LoadKax2(): File %s is not a KAX2 file!", fileName.Get());
    }
    if (kAnimFileOk != result) {
        kError("kMemoryAnimation::LoadKax2(): Could not read file %s!", fileName.Get());
    }
    return true;
}

bool kMemoryAnimation::Load(kFile* file, int offset, int length)
{
    k_assert(file);
    // An animation that is already loaded is left as it is and counts as success.
    if (!this->IsUnloaded()) {
        return true;
    }
    kString source;
    // Computed in 64 bits so offset plus length cannot overflow int; e.g. offset 2,000,000,000 and
    // length 500,000,000 give 2,500,000,000.
    const long long end = (long long)offset + length;
    source.Format("'%s' (bytes %d to %lld of its file)", this->GetName(), offset, end);
    kAnimFileResult result = kAnimFileMalformed;
    kString word;
    // Negative offsets, empty or negative lengths and failed seeks all print "no data there" and
    // end as Malformed.
    if (length <= 0 || offset < 0 || !file->Seek(offset, kFile::START)) {
        kPrintf("kMemoryAnimation: %s: no data there\n", source.Get());
    } else if (end > file->GetSize()) {
        kPrintf("kMemoryAnimation: %s: the data is cut off\n", source.Get());
    } else if (length >= 4 && kAnimKax2Magic == file->GetInt()) {
        // A bundle carries either format; only the binary one starts with its magic.
        file->Seek(offset, kFile::START);
        // The seek above undoes the four bytes GetInt consumed, so kReadKax2 reads the magic
        // itself.
        result = kReadKax2(file, length, source.Get(), this->groupArray, this->keyArray);
    } else {
        // Rewinds after the magic test so the text reader starts at the entry.
        file->Seek(offset, kFile::START);
        kArray<char> text;
        // A short read means the file ended early, and it is reported like a cut-off entry.
        if (ReadText(file, length, text) != length) {
            kPrintf("kMemoryAnimation: %s: the data is cut off\n", source.Get());
        } else {
            result = kReadKanim2(text.Begin(), length, source.Get(), this->groupArray,
                                 this->keyArray, word);
        }
    }
    // Data inside another file is never fatal: the bundle skips the entry.
    if (kAnimFileWrongType == result) {
        kPrintf("kMemoryAnimation: %s: type %s is not 'kanim2'\n", source.Get(), word.Get());
    } else if (kAnimFileUnknownKeyword == result) {
        kPrintf("kMemoryAnimation: %s: unknown keyword %s\n", source.Get(), word.Get());
    }
    // On failure the reader may have left the arrays half filled; DropData discards them before
    // returning false.
    if (kAnimFileOk != result) {
        this->DropData();
        return false;
    }
    // Valid is set only here, after a complete read.
    this->SetState(Valid);
    return true;
}

//------------------------------------------------------------------------------
void kMemoryAnimation::SampleCurves(float time, int groupIndex, int firstCurveIndex, int numCurves,
                                    vector4* out)
{
    // groupIndex is not checked here; callers must pass an existing group, as kAnimState does
    // through FitsAnimation.
    const Group& group = this->groupArray[groupIndex];
    int keyIndex0 = 0;
    int keyIndex1 = 0;
    float inbetween = 0.0f;
    // TimeToIndex gives the two frame indices around time and the fraction between them.
    group.TimeToIndex(time, keyIndex0, keyIndex1, inbetween);
    // Clamped to 0 ... 0.99, so 1.0 becomes 0.99 and -0.1 becomes 0, which keeps the assertion
    // below true.
    inbetween = std::min(MaxInbetween, std::max(0.0f, inbetween));
    k_assert((inbetween >= 0.0f) && (inbetween < 1.0f));

    for (int i = 0; i < numCurves; i++) {
        const Curve& curve = group.GetCurveAt(firstCurveIndex + i);
        const int first = curve.GetFirstKeyIndex();
        // A first key index of -1 marks a curve without keys, which yields its constant value at
        // any time.
        if (-1 == first) {
            out[i] = curve.GetConstValue();
            continue;
        }
        // Frame k of a keyed curve is keyArray[first + k], so both frames index from the curve's
        // own first key.
        const vector4& v0 = this->keyArray[first + keyIndex0];
        const vector4& v1 = this->keyArray[first + keyIndex1];
        switch (curve.GetIpolType()) {
            // Step holds the earlier frame's key until the next frame.
            case Curve::Step:
                out[i] = v0;
                break;
            case Curve::Quat: {
                const quaternion q = quaternion::Slerp(quaternion(v0.x, v0.y, v0.z, v0.w),
                                                       quaternion(v1.x, v1.y, v1.z, v1.w), inbetween);
                out[i].Set(q.x, q.y, q.z, q.w);
                break;
            }
            case Curve::Linear:
                // e.g. v0.x = 0, v1.x = 10 and inbetween 0.25 give 2.5.
                out[i] = v0 + (v1 - v0) * inbetween;
                break;
            default:
                // Any other interpolation type ends in kError.
                kError("kMemoryAnimation::SampleCurves(): invalid curveIpolType %d!",
                       int(curve.GetIpolType()));
        }
    }
}
