// Images registered by identifier and decoded into textures of the renderer
// on first use. Only the UI thread, with the window's GL context current (a
// layout before the renderer starts paints the placeholder).
#include <map>
#include <optional>
#include <string>

#include "wizard/widgets/ui.h"


#include "wizard/render/gl_functions.h"
#include "wizard/render/images.h"

namespace tamrik::ui {

struct ImageRegistry::State {
    struct Image {
        std::span<const std::byte> bytes;
        bool decoded = false;
        std::optional<unsigned> texture;  // none: could not be decoded
    };
    std::map<std::string, Image, std::less<>> images;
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

}  // namespace

void use_image_registry(ImageRegistry* images) { g_images = images; }

void register_image_bytes(std::string_view uri, std::span<const std::byte> bytes) {
    auto& images = registry();
    if (images.find(uri) != images.end()) return;
    images.emplace(std::string(uri), RegisteredImage{bytes, false, std::nullopt});
}

void paint_image(ImDrawList* painter, std::string_view uri, ImVec2 min, ImVec2 max) {
    auto& images = registry();
    const auto found = images.find(uri);
    // A layout before the renderer starts only measures; the image waits.
    const bool renderer_ready = glGenTextures != nullptr;
    if (found != images.end() && !found->second.decoded && renderer_ready) {
        found->second.decoded = true;
        if (const auto image = decode_png(found->second.bytes)) found->second.texture = upload(*image);
    }
    if (found == images.end() || !found->second.texture) {
        painter->AddRectFilled(min, max, col(COLOR_BORDER));
        return;
    }
    painter->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(*found->second.texture)),
                      min, max);
}

void release_images() {
    for (auto& [uri, image] : registry()) {
        if (image.texture) {
            const GLuint texture = *image.texture;
            glDeleteTextures(1, &texture);
        }
        image.texture.reset();
        image.decoded = false;
    }
}

}  // namespace tamrik::ui
