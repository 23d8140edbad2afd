// Writes the engine's default textures into enginedata/textures with the
// engine's own image writers: the stand-ins for missing textures, the flat
// normal map, the default environment, the background's sun and grid, the particles' spot
// (into enginedata/ParticleSystem) and the GUI's list panel (into enginedata/GUI/Window).
// Usage: vistaleaf-make-engine-textures [--force] ENGINEDATA_FOLDER
// Existing files are kept (the run fails, writing nothing) unless --force is given. Every file
// written is printed, one a line.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Resource/TexImage/TextureImageJPG.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/Path.h"
#include "foundation/String.h"
#include "KeptFiles.h"
#include "ToolCommandLine.h"

using namespace Tovra;

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};
// Texel (x, y) with y = 0 at the top.
using Texels = std::function<Rgba(int x, int y)>;

bool Fill(TexImage::TextureImageBase& image, int size, int bits, int colourType, const Texels& texel) {
    if (!image.Create(size, size, bits, colourType))
        return false;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgba c = texel(x, y);
            image.SetPixelRGBA(x, size - 1 - y, c.r, c.g, c.b, c.a);
        }
    }
    return true;
}

bool WritePng(const std::string& file, int size, const Texels& texel) {
    TexImage::TextureImagePNG png;
    FileIO::Path path;
    path.SetAbsolute(file.c_str());
    return Fill(png, size, 32, 6, texel) && png.Save(path, BasicType::String("png"));
}

bool WriteJpg(const std::string& file, int size, const Texels& texel) {
    TexImage::TextureImageJPG jpg;
    FileIO::Path path;
    path.SetAbsolute(file.c_str());
    return Fill(jpg, size, 24, 2, texel) && jpg.SaveFile(path);
}

struct Image {
    std::string file;
    int size;
    bool jpg;
    Texels texel;
};

std::vector<std::string> ImageFiles(const std::vector<Image>& images) {
    std::vector<std::string> files;
    for (const Image& image : images)
        files.push_back(image.file);
    return files;
}

uint8_t Clamp(float v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5f);
}

}  // namespace

int main(int argc, char** argv) {
    const ToolCommandLine::Parsed command = ToolCommandLine::Parse(
        argc, argv,
        "vistaleaf-make-engine-textures [--force] ENGINEDATA_FOLDER\n"
        "Writes the engine's default textures into ENGINEDATA_FOLDER/textures,\n"
        "ENGINEDATA_FOLDER/ParticleSystem and ENGINEDATA_FOLDER/GUI, printing every file it\n"
        "writes. An existing file is not replaced: the run writes nothing and ends with 1, unless\n"
        "--force is given.",
        1, 1, {KeptFiles::kForce});
    if (command.exitCode >= 0) {
        return command.exitCode;
    }
    const std::string folder = command.arguments[0] + "/textures";
    // Every image is listed first: the files are checked before any is written.
    std::vector<Image> images;
    const auto png = [&images](const std::string& file, int size, const Texels& texel) {
        images.push_back({file, size, false, texel});
    };
    const auto jpg = [&images](const std::string& file, int size, const Texels& texel) {
        images.push_back({file, size, true, texel});
    };
    png(folder + "/white.png", 8, [](int, int) { return Rgba{255, 255, 255, 255}; });
    png(folder + "/black.png", 8, [](int, int) { return Rgba{0, 0, 0, 255}; });
    png(folder + "/flatnormal.png", 8, [](int, int) { return Rgba{128, 128, 255, 255}; });
    // Magenta and grey squares: plainly a missing texture.
    jpg(folder + "/checkflagcolor.jpg", 64, [](int x, int y) {
        return ((x / 8) + (y / 8)) % 2 ? Rgba{255, 0, 255, 255} : Rgba{64, 64, 64, 255};
    });
    // Sky above, ground below: a neutral environment for reflections and the background.
    jpg(folder + "/cube.jpg", 128, [](int, int y) {
        const float t = y / 127.0f;
        return t < 0.5f ? Rgba{Clamp(150 + 60 * t), Clamp(190 + 40 * t), 235, 255}
                        : Rgba{Clamp(110 - 60 * (t - 0.5f)), Clamp(100 - 50 * (t - 0.5f)), 90, 255};
    });
    png(folder + "/sun.png", 64, [](int x, int y) {
        const float d = std::sqrt(float((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f))) / 32.0f;
        const float glow = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
        return Rgba{255, 244, 214, Clamp(255 * glow)};
    });
    // Grid lines on the edges; the red axis across, the blue axis down.
    png(folder + "/griddirection.png", 64, [](int x, int y) {
        if (y == 32)
            return Rgba{255, 80, 80, 255};
        if (x == 32)
            return Rgba{80, 80, 255, 255};
        if (x == 0 || y == 0)
            return Rgba{200, 200, 200, 255};
        return Rgba{0, 0, 0, 0};
    });
    // The particles' default: a soft round white spot whose alpha falls off from the middle; the
    // particle colour tints it.
    const std::string particles = command.arguments[0] + "/ParticleSystem";
    png(particles + "/ParticleCloudBlack.png", 64, [](int x, int y) {
        const float d = std::sqrt(float((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f))) / 32.0f;
        const float glow = d >= 1.0f ? 0.0f : 0.5f + 0.5f * std::cos(d * 3.14159265f);
        return Rgba{255, 255, 255, Clamp(255 * glow)};
    });
    // The image a new GUI texture shows: a slate panel with a light two-texel frame and a
    // slightly lighter top half, so that its orientation can be told in a frame.
    const std::string window = command.arguments[0] + "/GUI/Window";
    png(window + "/Gui_IMG_DC_list_bg.png", 32, [](int x, int y) {
        if (x < 2 || y < 2 || x > 29 || y > 29)
            return Rgba{200, 210, 225, 255};
        return y < 16 ? Rgba{70, 90, 120, 255} : Rgba{40, 55, 80, 255};
    });
    // The default button's Normal, Hover and Pressed images: a framed face, lighter when hovered
    // and darker when pressed, with a border of ten texels' room for the sliced frame.
    const std::string listBox = command.arguments[0] + "/GUI/ListBox";
    const Rgba faces[3] = {{90, 110, 140, 255}, {120, 145, 180, 255}, {50, 65, 90, 255}};
    for (int i = 0; i < 3; ++i) {
        const Rgba face = faces[i];
        png(listBox + "/Button1_" + std::to_string(i + 1) + ".png", 32, [face](int x, int y) {
            if (x < 2 || y < 2 || x > 29 || y > 29)
                return Rgba{220, 225, 235, 255};
            return face;
        });
    }
    // The default slider's empty gauge (a dark trough) and its fill (a bright bar).
    const std::string ui = command.arguments[0] + "/GUI/UI";
    png(ui + "/Gui_Slider_em_gage.png", 32, [](int x, int y) {
        if (x < 1 || y < 1 || x > 30 || y > 30)
            return Rgba{150, 150, 160, 255};
        return Rgba{30, 30, 40, 255};
    });
    png(ui + "/GUi_Slider_Fill_gage.png", 32, [](int, int y) {
        return y < 16 ? Rgba{120, 220, 120, 255} : Rgba{80, 190, 80, 255};
    });
    if (!KeptFiles::MayWrite(argv[0], ImageFiles(images), ToolCommandLine::Has(command, KeptFiles::kForce))) {
        return 1;
    }
    bool ok = true;
    for (const Image& image : images) {
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(image.file).parent_path(), made);
        ok &= image.jpg ? WriteJpg(image.file, image.size, image.texel)
                        : WritePng(image.file, image.size, image.texel);
    }
    if (!ok) {
        std::fprintf(stderr, "could not write the textures into %s\n", folder.c_str());
        return 1;
    }
    KeptFiles::PrintWritten(ImageFiles(images));
    return 0;
}
