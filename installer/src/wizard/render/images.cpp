// Images registered by identifier and decoded on first use, into a texture of
// the renderer that draws the frames: an OpenGL texture (only the UI thread,
// with the window's GL context current) or the software renderer's pixels.
// A layout before either is chosen paints the placeholder.
#include <map>
#include <optional>
#include <string>

#include "wizard/widgets/ui.h"


#include "wizard/render/gl_functions.h"
#include "wizard/render/images.h"
#include "wizard/render/soft_frame.h"

namespace tamrik::ui {

struct ImageRegistry::State {
    struct Image {
        std::span<const std::byte> bytes;
        bool decoded = false;
        std::optional<RgbaImage> pixels;  // none: could not be decoded
        std::optional<unsigned> texture;  // the OpenGL texture
        soft::Texture soft;               // over `pixels`, for the software renderer
    };
    std::map<std::string, Image, std::less<>> images;
    ImageTextures textures = ImageTextures::None;
};

ImageRegistry::ImageRegistry() : state_(std::make_unique<State>()) {}
ImageRegistry::~ImageRegistry() = default;

namespace {

using RegisteredImage = ImageRegistry::State::Image;

ImageRegistry* g_images = nullptr;

std::map<std::string, RegisteredImage, std::less<>>& registry() { return g_images->state().images; }

std::optional<unsigned> upload(const RgbaImage& image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return std::nullopt;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    return texture;
}

// The texture of the current renderer; none: the placeholder is painted.
std::optional<ImTextureID> texture_of(RegisteredImage& image, ImageTextures textures) {
    if (textures == ImageTextures::None) return std::nullopt;
    if (!image.decoded) {
        image.decoded = true;
        image.pixels = decode_png(image.bytes);
        if (image.pixels) image.soft = soft::Texture{image.pixels->width, image.pixels->height, image.pixels->rgba.data()};
    }
    if (!image.pixels) return std::nullopt;
    if (textures == ImageTextures::Software) return soft_texture_id(&image.soft);
    if (!image.texture) image.texture = upload(*image.pixels);
    if (!image.texture) return std::nullopt;
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(*image.texture));
}

}  // namespace

void use_image_registry(ImageRegistry* images) { g_images = images; }

void use_image_textures(ImageTextures textures) {
    if (g_images != nullptr) g_images->state().textures = textures;
}

void register_image_bytes(std::string_view uri, std::span<const std::byte> bytes) {
    auto& images = registry();
    if (images.find(uri) != images.end()) return;
    images.emplace(std::string(uri), RegisteredImage{bytes, false, std::nullopt, std::nullopt, {}});
}

void paint_image(ImDrawList* painter, std::string_view uri, ImVec2 min, ImVec2 max) {
    auto& images = registry();
    const auto found = images.find(uri);
    const auto texture = found != images.end() ? texture_of(found->second, g_images->state().textures) : std::nullopt;
    if (!texture) {
        painter->AddRectFilled(min, max, col(COLOR_BORDER));
        return;
    }
    painter->AddImage(*texture, min, max);
}

void release_images() {
    for (auto& [uri, image] : registry()) {
        if (image.texture) {
            const GLuint texture = *image.texture;
            glDeleteTextures(1, &texture);
        }
        image.texture.reset();
    }
}

}  // namespace tamrik::ui
