// Instance streams: the declaration's offsets and stride, writing,
// appending and reading instances, and the byte size.
#include "gfxtestkit.h"
#include "gfx2/kinstancestream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class kInstanceStreamTest : public kGfxFixture
{
protected:
    // Creates a stream and records it in owned. One component is appended per type, each bound to
    // the next shader parameter counting up from ModelView, so each gets its own parameter. The
    // stream is not loaded; callers must Load it before locking.
    kInstanceStream* NewStream(std::initializer_list<kShaderArg::Type> types)
    {
        kInstanceStream* stream = gfx->NewInstanceStream(nullptr);
        owned.push_back(stream);
        kInstanceStream::Declaration decl;
        kShaderState::Param param = kShaderState::ModelView;
        for (kShaderArg::Type t : types) {
            decl.Append(kInstanceStream::Component(t, param));
            param = kShaderState::Param(param + 1);
        }
        stream->SetDeclaration(decl);
        return stream;
    }
};

typedef kInstanceStreamTest kInstanceStreamDeathTest;

struct LayoutCase
{
    std::vector<kShaderArg::Type> types;
    int stride;
    std::vector<int> offsets;
};

} // namespace

TEST_F(kInstanceStreamTest, LoadingLaysTheComponentsOut)
{
    // Offsets and strides count floats: Float 1, Float4 4, Matrix44 16. For example, Float,
    // Float4, Float gives offsets 0, 1, 5 and stride 1 + 4 + 1 = 6.
    const LayoutCase cases[] = {
        { { kShaderArg::Float4, kShaderArg::Matrix44 }, 20, { 0, 4 } },
        { { kShaderArg::Float, kShaderArg::Float4, kShaderArg::Float }, 6, { 0, 1, 5 } },
        { { kShaderArg::Matrix44, kShaderArg::Matrix44 }, 32, { 0, 16 } },
    };
    for (const LayoutCase& c : cases) {
        kInstanceStream* stream = gfx->NewInstanceStream(nullptr);
        owned.push_back(stream);
        kInstanceStream::Declaration decl;
        for (kShaderArg::Type t : c.types) {
            decl.Append(kInstanceStream::Component(t, kShaderState::Model));
        }
        stream->SetDeclaration(decl);
        ASSERT_TRUE(stream->Load());
        EXPECT_EQ(kResource::Valid, stream->GetState());
        EXPECT_EQ(c.stride, stream->GetStreamStride());
        ASSERT_EQ(int(c.offsets.size()), stream->GetDeclaration().Size());
        for (size_t i = 0; i < c.offsets.size(); i++) {
            EXPECT_EQ(c.offsets[i], stream->GetDeclaration()[int(i)].GetOffset()) << i;
        }
    }
    // A new component is for no parameter yet.
    EXPECT_EQ(kShaderState::InvalidParameter, kInstanceStream::Component().GetParam());
    // Pins the numeric value of InvalidParameter.
    EXPECT_EQ(121, int(kShaderState::InvalidParameter));
}

TEST_F(kInstanceStreamTest, WritesAppendsAndReadsInstances)
{
    kInstanceStream* stream = NewStream({ kShaderArg::Float4, kShaderArg::Matrix44, kShaderArg::Float });
    ASSERT_TRUE(stream->Load());
    matrix44 m;
    // Marks the matrix's m[3][0] so the reads below can tell the matrix came through intact.
    m.m[3][0] = 7.0f;

    // A write lock hands out no pointer; data goes in only through the Write calls.
    EXPECT_EQ(nullptr, stream->Lock(kInstanceStream::Write));
    EXPECT_TRUE(stream->IsLocked());
    for (int i = 0; i < 2; i++) {
        stream->WriteFloat4(vector4(float(i), 1.0f, 2.0f, 3.0f));
        stream->WriteMatrix44(m);
        stream->WriteFloat(0.5f + float(i));
    }
    stream->Unlock();
    EXPECT_EQ(2, stream->GetNumInstances());

    // Appending keeps what is there.
    stream->Lock(kInstanceStream::Append);
    stream->WriteFloat4(vector4(2.0f, 1.0f, 2.0f, 3.0f));
    stream->WriteMatrix44(m);
    stream->WriteFloat(2.5f);
    stream->Unlock();
    EXPECT_EQ(3, stream->GetNumInstances());

    const float* first = stream->Lock(kInstanceStream::Read);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0.0f, first[0]);
    // The first instance holds the Float4 at floats 0..3 and the matrix from float 4, so m[3][0]
    // sits at 4 + 3 * 4 = 16.
    EXPECT_EQ(7.0f, first[4 + 12]);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(float(i), stream->ReadFloat4().x);
        EXPECT_EQ(7.0f, stream->ReadMatrix44().m[3][0]);
        EXPECT_EQ(0.5f + float(i), stream->ReadFloat());
    }
    stream->Unlock();

    // Writing starts over.
    stream->Lock(kInstanceStream::Write);
    stream->Unlock();
    EXPECT_EQ(0, stream->GetNumInstances());
}

TEST_F(kInstanceStreamTest, ByteSizeCountsTheFloatsOnce)
{
    kInstanceStream* stream = NewStream({ kShaderArg::Matrix44 });
    // Before Load the stream holds no floats, so its byte size is 0.
    EXPECT_EQ(0, stream->GetByteSize());
    ASSERT_TRUE(stream->Load());
    stream->Lock(kInstanceStream::Write);
    for (int i = 0; i < 9; i++) {
        // 9 matrices of 16 floats each make 144 floats.
        stream->WriteMatrix44(matrix44());
    }
    stream->Unlock();
    // 144 floats: room for 128, doubled once.
    EXPECT_EQ(256 * 4, stream->GetByteSize());
}

TEST_F(kInstanceStreamTest, UnloadUnbindsAndForgets)
{
    kInstanceStream* stream = NewStream({ kShaderArg::Float });
    ASSERT_TRUE(stream->Load());
    stream->Lock(kInstanceStream::Write);
    stream->WriteFloat(1.0f);
    stream->Unlock();
    // Binding before Unload checks that unloading clears the server's current instance stream.
    gfx->SetInstanceStream(stream);
    stream->Unload();
    EXPECT_EQ(nullptr, gfx->GetInstanceStream());
    EXPECT_EQ(kResource::Unloaded, stream->GetState());
    EXPECT_EQ(0, stream->GetStreamStride());
    EXPECT_EQ(0, stream->GetNumInstances());
    // Reloading keeps the declaration, so the single Float yields stride 1 again.
    ASSERT_TRUE(stream->Load());
    EXPECT_EQ(1, stream->GetStreamStride());
}

TEST_F(kInstanceStreamDeathTest, MisuseIsFatal)
{
    // Int is not an accepted component type, so loading this declaration aborts.
    kInstanceStream* bad = NewStream({ kShaderArg::Float, kShaderArg::Int });
    EXPECT_DEATH(bad->Load(), "kInstanceStream: Invalid data type in stream declaration!");
    kInstanceStream* stream = NewStream({ kShaderArg::Float });
    // Locking before Load fails the validity assertion.
    EXPECT_DEATH(stream->Lock(kInstanceStream::Write), "this->IsValid\\(\\)");
    ASSERT_TRUE(stream->Load());
    // Read and Append may not be combined in one lock.
    EXPECT_DEATH(stream->Lock(kInstanceStream::Read | kInstanceStream::Append), "0 == \\(flags & Append\\)");
    stream->Lock(kInstanceStream::Read);
    // No instance was written, so reading fails the readPtr assertion.
    EXPECT_DEATH(stream->ReadFloat(), "readPtr");
    stream->Unlock();
}
