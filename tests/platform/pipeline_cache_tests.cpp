// The pipeline cache on disk: the first run of a program writes it, the next
// one starts from it, and nothing a file or a folder can hold stops a device
// or a shader from working.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "d3d11_vulkan.h"
#include "device_run.h"
#include "layer_test.h"

namespace {

namespace fs = std::filesystem;

// The file's layout, as documented beside the layer's reader: a 56-byte
// header with the device key and the payload's FNV-1a, then the payload,
// which starts with Vulkan's own VkPipelineCacheHeaderVersionOne.
constexpr size_t kHeaderBytes = 56;
constexpr size_t kDriverVersionOffset = 20;
constexpr size_t kPayloadBytesOffset = 40;
constexpr size_t kChecksumOffset = 48;
constexpr size_t kVulkanVendorOffset = kHeaderBytes + 8;
constexpr size_t kVulkanUuidOffset = kHeaderBytes + 16;

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Every entry of a folder, so a test sees both the cache file and any
// temporary file left beside it.
std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) entries.push_back(entry.path());
  return entries;
}

// The payload's checksum written back, for damage the checksum must not see.
void Reseal(Bytes& file) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = kHeaderBytes; i < file.size(); ++i) {
    hash ^= file[i];
    hash *= 1099511628211ull;
  }
  std::memcpy(file.data() + kChecksumOffset, &hash, sizeof hash);
}

class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~EnvironmentVariable() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  void Set(const std::string& value) { setenv(name_, value.c_str(), 1); }
  void Unset() { unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// The variables the cache reads, restored when the test ends.
struct CacheEnvironment {
  EnvironmentVariable xdg{"XDG_CACHE_HOME"};
  EnvironmentVariable home{"HOME"};
  EnvironmentVariable cacheSwitch{"LUMISK_VK_PIPELINE_CACHE"};
};

// Each test gets a scratch folder as XDG_CACHE_HOME and the cache switched
// on; the environment is restored and the folder removed afterwards.
class PipelineCache : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lumisk-pipeline-cache-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    environment_.xdg.Set(scratch_.string());
    environment_.cacheSwitch.Unset();
    liveAtStart_ = d3d11vk::LiveObjectCount();
    messagesAtStart_ = d3d11vk::ValidationMessageCount();
  }
  void TearDown() override {
    EXPECT_EQ(d3d11vk::LiveObjectCount(), liveAtStart_) << "objects of the layer outlived the test";
    EXPECT_EQ(d3d11vk::ValidationMessageCount(), messagesAtStart_)
        << "the validation layer reported messages";
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(scratch_, error))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, error);
    fs::remove_all(scratch_, error);
  }

  fs::path cacheFolder() const { return scratch_ / "lumisk"; }

  // The one file in the cache folder, after a run that wrote it.
  fs::path CacheFile() const {
    const std::vector<fs::path> entries = Entries(cacheFolder());
    EXPECT_EQ(entries.size(), 1u) << "expected the cache file and nothing beside it";
    return entries.empty() ? fs::path() : entries.front();
  }

  fs::path scratch_;
  CacheEnvironment environment_;

 private:
  uint64_t liveAtStart_ = 0;
  uint64_t messagesAtStart_ = 0;
};

TEST_F(PipelineCache, FirstRunWritesTheFileAndTheNextRunStartsFromIt) {
  const DeviceRun first = RunDeviceOnce();
  EXPECT_TRUE(first.computed);
  EXPECT_EQ(first.bytesLoaded, 0u);
  EXPECT_EQ(first.filesWritten, 1u);
  const fs::path file = CacheFile();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(fs::status(cacheFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
  const Bytes written = ReadBytes(file);
  ASSERT_GE(written.size(), kVulkanUuidOffset + 16);
  // Another driver must never find this file: its name carries the cache
  // UUID the driver put in the payload's Vulkan header.
  std::string uuid;
  for (size_t i = 0; i < 16; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", written[kVulkanUuidOffset + i]);
    uuid += hex;
  }
  EXPECT_NE(file.filename().string().find(uuid), std::string::npos) << file.filename();

  const DeviceRun second = RunDeviceOnce();
  EXPECT_TRUE(second.computed);
  EXPECT_EQ(second.bytesLoaded, written.size() - kHeaderBytes);
  EXPECT_EQ(second.filesWritten, 0u) << "the cache had not changed, yet its file was written";
  EXPECT_EQ(ReadBytes(file), written);
}

// Damage a file can suffer between runs; each must be refused, the device
// run from an empty cache, and the file replaced by a valid one.
struct Damage {
  const char* name;
  void (*apply)(Bytes& file);
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

const Damage kDamages[] = {
    {"FlippedPayloadByte", [](Bytes& file) { file.back() ^= 0x01; }},
    {"LastByteMissing", [](Bytes& file) { file.pop_back(); }},
    {"HeaderOnly", [](Bytes& file) { file.resize(kHeaderBytes); }},
    {"HalfAHeader", [](Bytes& file) { file.resize(kHeaderBytes / 2); }},
    {"Empty", [](Bytes& file) { file.clear(); }},
    {"OtherDriverVersion", [](Bytes& file) { file[kDriverVersionOffset] ^= 0x01; }},
    {"OtherVendorInVulkanHeader",
     [](Bytes& file) {
       file[kVulkanVendorOffset] ^= 0x01;
       Reseal(file);
     }},
    {"OtherUuidInVulkanHeader",
     [](Bytes& file) {
       file[kVulkanUuidOffset + 3] ^= 0x80;
       Reseal(file);
     }},
    {"PayloadGrownWithoutItsChecksum",
     [](Bytes& file) {
       file.push_back(0x5a);
       const uint64_t payloadBytes = file.size() - kHeaderBytes;
       std::memcpy(file.data() + kPayloadBytesOffset, &payloadBytes, sizeof payloadBytes);
     }},
    {"PayloadShorterThanVulkanHeader",
     [](Bytes& file) {
       file.resize(kHeaderBytes + 16);
       const uint64_t payloadBytes = 16;
       std::memcpy(file.data() + kPayloadBytesOffset, &payloadBytes, sizeof payloadBytes);
       Reseal(file);
     }},
};

class DamagedFile : public PipelineCache, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsIgnoredAndRewrittenValid) {
  ASSERT_EQ(RunDeviceOnce().filesWritten, 1u);
  const fs::path file = CacheFile();
  ASSERT_FALSE(HasFailure());
  const Bytes valid = ReadBytes(file);
  Bytes damaged = valid;
  GetParam().apply(damaged);
  ASSERT_NE(damaged, valid);
  WriteBytes(file, damaged);

  const DeviceRun refused = RunDeviceOnce();
  EXPECT_TRUE(refused.computed);
  EXPECT_EQ(refused.bytesLoaded, 0u) << "the damaged file was handed to the driver";
  EXPECT_EQ(refused.filesWritten, 1u);
  EXPECT_EQ(CacheFile(), file);

  const DeviceRun after = RunDeviceOnce();
  EXPECT_TRUE(after.computed);
  EXPECT_EQ(after.bytesLoaded, valid.size() - kHeaderBytes) << "the rewritten file was refused";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// What may stand where the cache file belongs without being a file of the
// cache's own: each takes the place of the file, whose valid bytes it is given.
struct StandIn {
  const char* name;
  void (*place)(const fs::path& file, const Bytes& valid, const fs::path& scratch);
};

void PrintTo(const StandIn& standIn, std::ostream* out) {
  *out << standIn.name;
}

const StandIn kStandIns[] = {
    // Opened without O_NONBLOCK, a pipe with no writer blocks its reader for good.
    {"NamedPipe", [](const fs::path& file, const Bytes&,
                     const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
    // The valid bytes behind a link: followed, they would be loaded.
    {"LinkToAValidFile",
     [](const fs::path& file, const Bytes& valid, const fs::path& scratch) {
       WriteBytes(scratch / "elsewhere.bin", valid);
       fs::create_symlink(scratch / "elsewhere.bin", file);
     }},
    {"Folder",
     [](const fs::path& file, const Bytes&, const fs::path&) { fs::create_directory(file); }}};

class StandInFile : public PipelineCache, public ::testing::WithParamInterface<StandIn> {};

// Opens a named pipe for writing, which releases a reader blocked opening it,
// unless the run ends first; says whether it had to.
class PipeRelease {
 public:
  explicit PipeRelease(const fs::path& pipe)
      : thread_([this, pipe] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (changed_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) return;
          while (!done_) {
            const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
              released_ = true;
              close(fd);
            }
            changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; });
          }
        }) {}
  PipeRelease(const PipeRelease&) = delete;
  PipeRelease& operator=(const PipeRelease&) = delete;
  ~PipeRelease() { Finish(); }

  // Ends the watch; true when the run had blocked on the pipe.
  bool Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return released_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool released_ = false;
  std::thread thread_;
};

TEST_P(StandInFile, IsNeitherWaitedOnNorFollowedNorLoaded) {
  ASSERT_EQ(RunDeviceOnce().filesWritten, 1u);
  const fs::path file = CacheFile();
  ASSERT_FALSE(HasFailure());
  const Bytes valid = ReadBytes(file);
  fs::remove(file);
  GetParam().place(file, valid, scratch_);
  ASSERT_FALSE(HasFailure());

  PipeRelease release(file);
  const DeviceRun run = RunDeviceOnce();
  EXPECT_FALSE(release.Finish()) << "the run blocked opening what stands in for the cache file";
  EXPECT_TRUE(run.computed);
  EXPECT_EQ(run.bytesLoaded, 0u) << "what stands in for the cache file was loaded";
  if (fs::exists(scratch_ / "elsewhere.bin")) {
    EXPECT_EQ(ReadBytes(scratch_ / "elsewhere.bin"), valid) << "the link's target was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StandInFile, ::testing::ValuesIn(kStandIns),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Where the cache may end up, or not: each location prepares the scratch
// folder and the environment and names the folder the file must appear in,
// or none where nothing can be written.
struct Location {
  const char* name;
  std::optional<fs::path> (*prepare)(CacheEnvironment& environment, const fs::path& scratch);
};

void PrintTo(const Location& location, std::ostream* out) {
  *out << location.name;
}

const Location kLocations[] = {
    {"MissingParentFoldersAreCreated",
     [](CacheEnvironment& environment, const fs::path& scratch) -> std::optional<fs::path> {
       environment.xdg.Set((scratch / "not" / "yet").string());
       return scratch / "not" / "yet" / "lumisk";
     }},
    {"RelativeXdgFallsBackToHome",
     [](CacheEnvironment& environment, const fs::path& scratch) -> std::optional<fs::path> {
       environment.xdg.Set("relative/cache");
       environment.home.Set(scratch.string());
       return scratch / ".cache" / "lumisk";
     }},
    {"NoXdgUsesHome",
     [](CacheEnvironment& environment, const fs::path& scratch) -> std::optional<fs::path> {
       environment.xdg.Unset();
       environment.home.Set(scratch.string());
       return scratch / ".cache" / "lumisk";
     }},
    {"NeitherXdgNorHome",
     [](CacheEnvironment& environment, const fs::path&) -> std::optional<fs::path> {
       environment.xdg.Unset();
       environment.home.Unset();
       return std::nullopt;
     }},
    {"RelativeXdgAndRelativeHome",
     [](CacheEnvironment& environment, const fs::path&) -> std::optional<fs::path> {
       environment.xdg.Set("relative/cache");
       environment.home.Set("relative/home");
       return std::nullopt;
     }},
    {"CacheFolderIsAFile",
     [](CacheEnvironment&, const fs::path& scratch) -> std::optional<fs::path> {
       WriteBytes(scratch / "lumisk", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'});
       return std::nullopt;
     }},
    {"ReadOnlyCacheFolder",
     [](CacheEnvironment&, const fs::path& scratch) -> std::optional<fs::path> {
       const fs::path folder = scratch / "lumisk";
       fs::create_directory(folder);
       fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
       // A process that may write anywhere (root) still writes here.
       if (access(folder.c_str(), W_OK) == 0) return folder;
       return std::nullopt;
     }},
};

class CacheLocation : public PipelineCache, public ::testing::WithParamInterface<Location> {};

TEST_P(CacheLocation, DevicesWorkAndTheFileLandsWhereItCan) {
  const std::optional<fs::path> folder = GetParam().prepare(environment_, scratch_);
  const DeviceRun run = RunDeviceOnce();
  EXPECT_TRUE(run.computed);
  EXPECT_EQ(run.bytesLoaded, 0u);
  if (!folder) {
    EXPECT_EQ(run.filesWritten, 0u);
    return;
  }
  EXPECT_EQ(run.filesWritten, 1u);
  EXPECT_EQ(Entries(*folder).size(), 1u) << "expected the cache file in " << *folder;
  const DeviceRun next = RunDeviceOnce();
  EXPECT_TRUE(next.computed);
  EXPECT_GT(next.bytesLoaded, 0u) << "the file written in " << *folder << " was not read";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CacheLocation, ::testing::ValuesIn(kLocations),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PipelineCache, SwitchedOffReadsAndWritesNothing) {
  ASSERT_EQ(RunDeviceOnce().filesWritten, 1u);
  const fs::path file = CacheFile();
  ASSERT_FALSE(HasFailure());
  const Bytes valid = ReadBytes(file);

  environment_.cacheSwitch.Set("0");
  const DeviceRun withFile = RunDeviceOnce();
  EXPECT_TRUE(withFile.computed);
  EXPECT_EQ(withFile.bytesLoaded, 0u) << "read a cache that is switched off";
  EXPECT_EQ(withFile.filesWritten, 0u);
  EXPECT_EQ(ReadBytes(file), valid);

  fs::remove_all(cacheFolder());
  const DeviceRun withoutFile = RunDeviceOnce();
  EXPECT_TRUE(withoutFile.computed);
  EXPECT_EQ(withoutFile.filesWritten, 0u);
  EXPECT_FALSE(fs::exists(cacheFolder())) << "a cache that is switched off created its folder";
}

}  // namespace
