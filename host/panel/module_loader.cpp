/*
 * Loads a gauge module through the backend, optionally from a private temporary copy. It finds the
 * Linkage and ImportTable exports, puts the panel services pointer into the import table, and runs
 * moduleInit. The destructor undoes this in reverse: moduleDeinit, then closing the library, then
 * deleting the copy. service runs the sound gauge's callback under the caller's x87 precision.
 */
#include "host/panel/module_loader.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "host/panel/caller_x87_precision.h"
#include "host/backend/backend.h"

namespace kob::host {
namespace {

// The name joins the process id with a counter shared by all threads, so each copy a process makes
// gets a file of its own.
std::filesystem::path privateCopyOf(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    auto target = std::filesystem::temp_directory_path() /
                  ("kob-module-" + std::to_string(backend().processId()) + "-" + std::to_string(counter++) +
                   backend().librarySuffix());
    std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

}  // namespace

LoadedModule::LoadedModule(const std::filesystem::path& file, PanelServices* services, Options options) {
    if (!std::filesystem::exists(file)) throw std::runtime_error(file.string() + ": no such module file");
    std::filesystem::path toLoad = file;
    // copy_ is set before loading so that each failure path below can delete it.
    if (options.freshCopy) toLoad = copy_ = privateCopyOf(file);
    std::string why;
    handle_ = backend().openLibrary(toLoad, why);
    if (!handle_) {
        if (!copy_.empty()) std::filesystem::remove(copy_);
        throw std::runtime_error(file.string() + ": cannot be loaded: " + why);
    }
    linkage_ = static_cast<LinkageRecord*>(backend().findExport(handle_, "Linkage"));
    importTable_ = static_cast<ImportTableRecord*>(backend().findExport(handle_, "ImportTable"));
    if (!linkage_ || !importTable_) {
        backend().closeLibrary(handle_);
        if (!copy_.empty()) std::filesystem::remove(copy_);
        throw std::runtime_error(file.string() + ": not a gauge module (no Linkage or ImportTable export)");
    }
    // Every entry carrying the panel services id gets the pointer, and this happens before
    // moduleInit runs.
    for (auto& entry : importTable_->entries)
        if (entry.id == panelServicesImportId) entry.pointer = services;
    if (linkage_->moduleInit) linkage_->moduleInit();
}

LoadedModule::~LoadedModule() {
    if (linkage_ && linkage_->moduleDeinit) linkage_->moduleDeinit();
    if (handle_) backend().closeLibrary(handle_);
    if (!copy_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(copy_, ignored);
    }
}

void* LoadedModule::symbol(const char* name) const { return backend().findExport(handle_, name); }

void LoadedModule::service(std::int32_t serviceId, GaugeHeader* instance) const {
    // A null instance means the sound gauge from the gauge table; the precision guard covers only
    // the callback.
    GaugeHeader* header = instance ? instance : &soundGauge();
    const CallerX87Precision callerPrecision;
    header->callback(header, serviceId, 0);
}

}  // namespace kob::host
