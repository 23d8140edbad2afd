// Writes a small converted model: a root, a two-bone arm skinning a box, one
// material and one animation bending the arm.
//
//   vistaleaf-make-model OUTPUT_FOLDER [NAME]
//
// OUTPUT_FOLDER receives NAME.ffbx (default "arm") and the files it names, each named after NAME
// so that models of other names share the folder: mesh/NAME.fmesh, material/NAME.fmat and
// anim/NAME_bend.fani. Every file written is printed, one a line. Existing files are kept (the run
// fails, writing nothing) unless --force is given. NAME is one plain name: one with a folder
// separator, "..", an extension or nothing is refused. A run that fails takes away what it wrote.
//
//   vistaleaf-make-model --markers ENGINEDATA_FOLDER
//
// writes the editor's marker models into ENGINEDATA_FOLDER/model: a camera
// body and the backs of the point and spot light gizmos, each a box; the
// transform gizmo's models into ENGINEDATA_FOLDER/Gizmo_T, Gizmo_S, Gizmo_R;
// the curve editors' key marker, model/Diamond; and into
// ENGINEDATA_FOLDER/panorama the panorama's hotspot marker, a small sphere.
//
//   vistaleaf-make-model --panorama-sphere OUTPUT_FOLDER [NAME]
//
// writes a sphere for a panorama's image, NAME.ffbx (default PanoramaSphere) with NAME.fmesh and
// NAME.fmat, seen from inside; printed like the arm's files.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CurveMarkerModels.h"
#include "GizmoModels.h"
#include "SphereModels.h"
#include "Geometry/BoundingBox.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxElement.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxMeshVertexBuffer.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Resource/Material/MaterialFile.h"
#include "foundation/Color.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"
#include "FileKind.h"
#include "KeptFiles.h"
#include "ToolCommandLine.h"

using namespace Tovra;

namespace {

// One box of the given half size, with a material of its own, under node NAME.
bool WriteMarker(const std::string& folder, const char* name, const Math3D::Vector3& half) {
    Fbx::ModelBuilder model;
    Fbx::Node* body = model.AddNode(nullptr, name);
    model.AddMaterial((std::string(name) + ".fmat").c_str());
    Fbx::Mesh* mesh = model.AddMesh((std::string(name) + ".fmesh").c_str(), body);
    Fbx::MeshVertexBuffer* box = model.AddBox(mesh, Math3D::Vector3(), 1.0f, 0);
    for (int i = 0; i < box->positions.GetCount(); ++i) {
        Math3D::Vector3& p = box->positions[i];
        p = Math3D::Vector3(p.x * half.x, p.y * half.y, p.z * half.z);
    }
    mesh->box = Geometry::BoundingBox(-half.x, -half.y, -half.z, half.x, half.y, half.z);
    return model.Write(folder, name);
}

int WriteMarkers(const char* program, const std::string& enginedata) {
    const std::string folder = enginedata + "/model";
    const bool written = WriteMarker(folder, "Camera_Back", Math3D::Vector3(0.2f, 0.15f, 0.3f)) &&
                         WriteMarker(folder, "Point_Light_Back", Math3D::Vector3(0.1f, 0.1f, 0.1f)) &&
                         WriteMarker(folder, "Spot_Light_Back", Math3D::Vector3(0.1f, 0.1f, 0.2f)) &&
                         GizmoModels::Write(enginedata) && CurveMarkerModels::Write(enginedata);
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the marker models into %s\n", program, folder.c_str());
        return 1;
    }
    if (!SphereModels::WriteHotspotMarker(enginedata)) {
        std::fprintf(stderr, "%s: cannot write the hotspot marker into %s/panorama\n", program,
                     enginedata.c_str());
        return 1;
    }
    std::printf("%s\n", folder.c_str());
    return 0;
}

// The arm: a box skinned to two bones, and an animation bending the elbow by a quarter turn in a
// second. Built in the engine's own axes like the sample's flag: drawn without the converted
// models' mirror in z, so that its box shows its outside.
void BuildArm(Fbx::ModelBuilder& model, const std::string& name) {
    model.GetScene().flip = 0;
    Fbx::Node* shoulder = model.AddNode(nullptr, "Shoulder");
    Fbx::Node* elbow = model.AddNode(shoulder, "Elbow", Math3D::Vector3(0, 1, 0));
    Fbx::Node* skin = model.AddNode(nullptr, "ArmMesh");
    // A colour of its own: a material without one draws the missing-texture checker.
    model.AddMaterial(("material/" + name + ".fmat").c_str())->material.diffuseColor.value =
        Math3D::Color(0.2f, 0.35f, 0.9f, 1.0f);
    Fbx::Mesh* mesh = model.AddMesh(("mesh/" + name + ".fmesh").c_str(), skin);
    Fbx::MeshVertexBuffer* box = model.AddBox(mesh, Math3D::Vector3(0, 0.5f, 0), 0.5f, 0);
    model.Skin(mesh, box, {shoulder, elbow});

    Fbx::FbxAnimation* bend = model.AddAnimation(("anim/" + name + "_bend.fani").c_str());
    Fbx::NodeAnimationStack* stack = model.AddStack(bend, elbow);
    const float half = static_cast<float>(std::sin(M_PI / 4)), whole = static_cast<float>(std::cos(M_PI / 4));
    Fbx::ModelBuilder::AddRotationKey(stack, 0.0f, Math3D::Quaternion());
    Fbx::ModelBuilder::AddRotationKey(stack, 1.0f, Math3D::Quaternion(0, 0, half, whole));
}

// Why NAME cannot name a model's files, or null when it can: the files are NAME.ffbx and files
// under the output folder named after it, so it is one plain name without an extension.
const char* NameProblem(const std::string& name) {
    if (name.empty()) {
        return "is empty";
    }
    if (name.find_first_of("/\\") != std::string::npos) {
        return "holds a folder separator";
    }
    if (name.find("..") != std::string::npos) {
        return "holds \"..\"";
    }
    if (name.find('.') != std::string::npos) {
        return "has an extension (the tool adds .ffbx and the others)";
    }
    return nullptr;
}

// Why the file a write stopped at was not written: what is there when the file layer refused it
// (a link, a FIFO, a folder), else the system's words.
std::string FailureReason(const Fbx::ModelBuilder& model) {
    const int error = model.FailedError();
    if (error == ELOOP || error == EINVAL || error == EISDIR) {
        const std::string kind = FileKind::At(model.FailedFile());
        if (!kind.empty()) {
            return "it is " + kind;
        }
    }
    return std::strerror(error);
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "vistaleaf-make-model [--force] OUTPUT_FOLDER [NAME]\n"
        "       vistaleaf-make-model --markers ENGINEDATA_FOLDER\n"
        "       vistaleaf-make-model [--force] --panorama-sphere OUTPUT_FOLDER [NAME]\n"
        "Writes a small skinned arm model into OUTPUT_FOLDER: NAME.ffbx (default arm) with\n"
        "mesh/NAME.fmesh, material/NAME.fmat (a blue diffuse colour) and anim/NAME_bend.fani; with\n"
        "--markers, the editor's marker models; with --panorama-sphere, a sphere seen from inside for\n"
        "a panorama's image, NAME.ffbx (default PanoramaSphere) with NAME.fmesh and NAME.fmat. It\n"
        "prints every file it writes. An existing file is not replaced: the run writes nothing and\n"
        "ends with 1, unless --force is given. NAME is a plain name without \"/\", \"..\" or an\n"
        "extension; a run that fails removes the files it wrote.";
    const ToolCommandLine::Parsed command = ToolCommandLine::Parse(
        argc, argv, usage, 1, 2, {"--markers", "--panorama-sphere", KeptFiles::kForce});
    if (command.exitCode >= 0) {
        return command.exitCode;
    }
    const bool force = ToolCommandLine::Has(command, KeptFiles::kForce);
    if (ToolCommandLine::Has(command, "--markers")) {
        if (command.arguments.size() != 1) {
            std::fprintf(stderr, "%s: --markers takes one folder\nusage: %s\n", argv[0], usage);
            return 2;
        }
        return WriteMarkers(argv[0], command.arguments[0]);
    }
    const std::string output = command.arguments[0];
    const bool sphere = ToolCommandLine::Has(command, "--panorama-sphere");
    const std::string name = command.arguments.size() > 1 ? command.arguments[1]
                             : sphere                     ? "PanoramaSphere"
                                                          : "arm";
    if (const char* problem = NameProblem(name)) {
        std::fprintf(stderr, "%s: the model name \"%s\" %s; give a plain name such as crane\n", argv[0],
                     name.c_str(), problem);
        return 2;
    }
    Fbx::ModelBuilder model;
    if (sphere) {
        SphereModels::BuildPanoramaSphere(model, name);
    } else {
        BuildArm(model, name);
    }
    const std::vector<std::string> files = model.FilePaths(output, name);
    if (!KeptFiles::MayWrite(argv[0], files, force)) {
        return 1;
    }
    const KeptFiles::Written written(files);
    if (!model.Write(output, name)) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], model.FailedFile().c_str(),
                     FailureReason(model).c_str());
        written.RemoveAfterFailure(argv[0], model.FailedFile());
        return 1;
    }
    KeptFiles::PrintWritten(files);
    return 0;
}
