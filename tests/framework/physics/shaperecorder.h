/*
 * Records each debug shape and each indexed debug primitive drawn through the graphics server,
 * after passing the call on to the base server. Each call appends one entry to the public drawn
 * vector, in call order, so a test can draw and then inspect what reached the server. Indexed
 * draws are expected to be triangle lists with 32-bit indices. Install must run before any code
 * looks up the gfx server path, because it creates the recorder there.
 */
#ifndef TOLL_TEST_PHYSICS_SHAPERECORDER_H
#define TOLL_TEST_PHYSICS_SHAPERECORDER_H
//------------------------------------------------------------------------------
/**
    A graphics server that draws nothing and records the debug shapes and
    indexed debug primitives drawn, for the physics layer's debug drawing.
    Install registers it and makes it "/sys/servers/gfx".
*/
#include "gfx2/kgfx2classes.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kclass.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceclasses.h"

#include <vector>

class ShapeRecorder : public kGfxServer2
{
public:
    // One entry per draw call; the field values show which of the two draw methods made it.
    struct Drawn
    {
        ShapeType type;
        matrix44 model;
        vector4 color;
        /// Triangles of an indexed draw, -1 for a shape.
        int numTriangles;
        // Zero for a shape.
        int numVertices;
    };

    void DrawShape(ShapeType type, const matrix44& model, const vector4& color) override
    {
        kGfxServer2::DrawShape(type, model, color);
        // The -1 triangle count tells a plain shape apart from an indexed draw.
        this->drawn.push_back({type, model, color, -1, 0});
    }
    void DrawShapeIndexedPrimitives(PrimitiveType type, int numPrimitives, const float* vertices, int numVertices,
                                    int vertexWidth, const void* indices, IndexType indexType, const matrix44& model,
                                    const vector4& color) override
    {
        kGfxServer2::DrawShapeIndexedPrimitives(type, numPrimitives, vertices, numVertices, vertexWidth, indices,
                                                indexType, model, color);
        // EXPECT_EQ records a test failure but does not stop, so the entry below is pushed even
        // for other primitive or index types.
        EXPECT_EQ(TriangleList, type);
        EXPECT_EQ(Index32, indexType);
        // NumShapeTypes is not a real shape, so it marks the entry as an indexed draw;
        // numPrimitives counts triangles because the type must be TriangleList.
        this->drawn.push_back({NumShapeTypes, model, color, numPrimitives, numVertices});
    }

    static ShapeRecorder* Install(kKernelServer* ks)
    {
        // Static so the module and the null-terminated array that lists it outlive this call.
        static const kClassModule module = {"physicsshaperecorder", InitClass, New};
        static const kClassModule* const classes[] = {&module, nullptr};
        kAddModules(ks, kResourceClasses);
        kAddModules(ks, kGfx2Classes);
        kAddModules(ks, classes);
        ks->New("kresourceserver", "/sys/servers/resource");
        // The cast holds because this class name's New creates a ShapeRecorder.
        return static_cast<ShapeRecorder*>(ks->New("physicsshaperecorder", "/sys/servers/gfx"));
    }

    std::vector<Drawn> drawn;

private:
    static bool InitClass(kClass* cl, kKernelServer* ks)
    {
        cl->SetProperName("ShapeRecorder");
        cl->SetInstanceSize(sizeof(ShapeRecorder));
        // Registers the class under kgfxserver2, which the gfx2 modules added above provide.
        ks->AddClass("kgfxserver2", cl);
        return true;
    }
    static kRoot* New() { return kNew(ShapeRecorder); }
};

#endif
