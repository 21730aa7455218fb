// MeshModel::render: one box test of the whole mesh against the frustum in the mesh's own space,
// then every surface's device buffer queued with its combined brush.
#include "scene/animation.h"
#include "scene/mesh.h"
#include "scene/render_pass.h"

void MeshModel::render(RenderPass& pass) {
    MeshData& data = mesh();
    const Box& box = data.cullBox().empty() ? data.boundingBox() : data.cullBox();
    if (box.empty()) {
        return;
    }
    if (pass.frustum.transformed(renderTform().inverse()).outside(box)) {
        return;
    }
    // A skinned mesh poses its vertices in world space before they are uploaded.
    deformSkin(*this);
    const std::vector<Brush>& brushes = surfaceBrushes();
    const auto& surfaces = data.surfaces();
    for (size_t n = 0; n < surfaces.size(); ++n) {
        Surface& s = *surfaces[n];
        if (s.countTriangles() == 0) {
            continue;
        }
        gxVertexBuffer* buffer = s.getVertexBuffer(pass.buffers);
        if (buffer == nullptr || s.deviceTriangles() == 0) {
            continue;
        }
        pass.queue(buffer, 0, s.countVertices(), 0, s.deviceTriangles(), brushes[n]);
    }
}
