// Writes a small converted model: a root, a two-bone arm skinning a box, one
// material and one animation bending the arm.
//
//   vistaleaf-make-model OUTPUT_FOLDER [NAME]
//
// OUTPUT_FOLDER receives NAME.ffbx (default "arm") and the ".fmesh", ".fmat"
// and ".fani" files it names, in the subfolders "mesh", "material" and "anim".
#include <cmath>
#include <cstdio>
#include <string>

#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

using namespace Tovra;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [NAME]\n", argv[0]);
        return 2;
    }
    const std::string name = argc > 2 ? argv[2] : "arm";
    Fbx::ModelBuilder model;
    Fbx::Node* shoulder = model.AddNode(nullptr, "Shoulder");
    Fbx::Node* elbow = model.AddNode(shoulder, "Elbow", Math3D::Vector3(0, 1, 0));
    Fbx::Node* skin = model.AddNode(nullptr, "ArmMesh");
    model.AddMaterial("material/arm.fmat");
    Fbx::Mesh* mesh = model.AddMesh("mesh/arm.fmesh", skin);
    Fbx::MeshVertexBuffer* box = model.AddBox(mesh, Math3D::Vector3(0, 0.5f, 0), 0.5f, 0);
    model.Skin(mesh, box, {shoulder, elbow});

    Fbx::FbxAnimation* bend = model.AddAnimation("anim/bend.fani");
    Fbx::NodeAnimationStack* stack = model.AddStack(bend, elbow);
    const float half = static_cast<float>(std::sin(M_PI / 4)), whole = static_cast<float>(std::cos(M_PI / 4));
    Fbx::ModelBuilder::AddRotationKey(stack, 0.0f, Math3D::Quaternion());
    Fbx::ModelBuilder::AddRotationKey(stack, 1.0f, Math3D::Quaternion(0, 0, half, whole));

    if (!model.Write(argv[1], name)) {
        std::fprintf(stderr, "%s: cannot write the model into %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%s/%s.ffbx\n", argv[1], name.c_str());
    return 0;
}
