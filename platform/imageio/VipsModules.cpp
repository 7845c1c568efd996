#include "platform/imageio/VipsModules.h"

#include <vips/vips.h>

#include <dlfcn.h>
#include <libintl.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace imageio::detail {

namespace {

// libvips looks for its modules under $VIPSHOME; under /proc nothing can be created,
// so while it starts it finds none there.
constexpr const char* kNowhere = "/proc/marrowvane-no-vips-modules";

bool heldBack = false;

struct ModuleEntry {
    VipsModules::Module module;
    const char* file;            // in libvips' module folder
    const char* operationPrefix; // of every operation nickname the module adds
};

constexpr std::array<ModuleEntry, 4> kModules{{
    {VipsModules::Module::heif, "vips-heif.so", "heif"},
    {VipsModules::Module::jxl, "vips-jxl.so", "jxl"},
    {VipsModules::Module::magick, "vips-magick.so", "magick"},
    {VipsModules::Module::poppler, "vips-poppler.so", "pdfload"},
}};

std::array<std::once_flag, kModules.size()> loadedOnce;
// Whether a module's load was tried, so the type lists then ask libvips itself.
std::array<std::atomic<bool>, kModules.size()> tried{};

// The folder libvips itself reads its modules from: beside the libvips in use.
const std::filesystem::path& moduleFolder() {
    static const std::filesystem::path folder = [] {
        Dl_info info{};
        std::filesystem::path library;
        if (dladdr(reinterpret_cast<void*>(&vips_init), &info) != 0 && info.dli_fname)
            library = std::filesystem::path(info.dli_fname).parent_path();
        else
            library = MARROWVANE_VIPS_LIBDIR;
        return library / ("vips-modules-" + std::to_string(vips_version(0)) + "." + std::to_string(vips_version(1)));
    }();
    return folder;
}

std::size_t indexOf(VipsModules::Module module) {
    for (std::size_t i = 0; i < kModules.size(); ++i)
        if (kModules[i].module == module) return i;
    return 0;
}

const ModuleEntry* moduleOfOperation(std::string_view nickname) {
    for (const auto& entry : kModules)
        if (nickname.rfind(entry.operationPrefix, 0) == 0) return &entry;
    return nullptr;
}

bool operationRegistered(std::string_view nickname) {
    const bool found = vips_type_find("VipsOperation", std::string(nickname).c_str()) != 0;
    vips_error_clear();
    return found;
}

} // namespace

void VipsModules::holdBackAutomaticLoading() {
    // A VIPSHOME of the user's own says where libvips lives; then it loads as it always has.
    if (std::getenv("VIPSHOME")) return;
    setenv("VIPSHOME", kNowhere, 1);
    heldBack = true;
}

void VipsModules::afterInitialization() {
    if (!heldBack) return;
    unsetenv("VIPSHOME");
    // libvips took its message catalogue's folder from VIPSHOME as well: point it back.
    const std::string domain = "vips" + std::to_string(vips_version(0)) + "." + std::to_string(vips_version(1));
    bindtextdomain(domain.c_str(), MARROWVANE_VIPS_PREFIX "/share/locale");
    bind_textdomain_codeset(domain.c_str(), "UTF-8");
}

void VipsModules::load(Module module) {
    if (!heldBack) return; // libvips loaded every module at start
    const std::size_t index = indexOf(module);
    std::call_once(loadedOnce[index], [index] {
        const std::string path = (moduleFolder() / kModules[index].file).string();
        // Opening runs the module's own initialiser, which registers its operations.
        if (GModule* handle = g_module_open(path.c_str(), G_MODULE_BIND_LAZY)) g_module_make_resident(handle);
        tried[index].store(true);
    });
}

void VipsModules::loadAll() {
    for (const auto& entry : kModules) load(entry.module);
}

void VipsModules::loadFor(std::string_view operationNickname) {
    if (const ModuleEntry* entry = moduleOfOperation(operationNickname)) load(entry->module);
}

bool VipsModules::provides(std::string_view operationNickname) {
    if (operationNickname.rfind("openslide", 0) == 0) return false;
    const ModuleEntry* entry = moduleOfOperation(operationNickname);
    if (!entry || !heldBack || tried[indexOf(entry->module)].load()) return operationRegistered(operationNickname);
    std::error_code error;
    return std::filesystem::is_regular_file(moduleFolder() / entry->file, error);
}

} // namespace imageio::detail
