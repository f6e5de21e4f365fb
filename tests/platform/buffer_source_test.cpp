// Where a buffer's sound comes from: the file its creator had open through
// mmio when it called CreateSoundBuffer, as the creator named it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_test_support.h"
#include "kob_platform/mmio_control.h"
#include "temp_dir.h"

namespace kob::test {
namespace {

class BufferSource : public AudioTest {
protected:
    // Opens a file of that name (written first) and keeps it open until closed.
    HMMIO open(const std::string& name) {
        dir_.write(name, "any bytes");
        // Named as a caller names it: relative to the working folder.
        std::string given = name;
        HMMIO handle = mmioOpenA(given.data(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
        EXPECT_NE(handle, nullptr) << name;
        return handle;
    }

    std::string sourceOfNewBuffer() {
        const std::vector<std::uint8_t> bytes(400, 0);
        IDirectSoundBuffer* buffer = makeBuffer(pcmFormat(1, 22050, 16), bytes);
        return buffer ? info(buffer).sourcePath : "(no buffer)";
    }

    TempDir dir_;
    WorkingDirectory working_{dir_.path()};
};

TEST_F(BufferSource, IsEmptyWhenNoFileIsOpen) { EXPECT_EQ(sourceOfNewBuffer(), ""); }

TEST_F(BufferSource, IsTheOpenFileAsItsCreatorNamedIt) {
    HMMIO file = open("Sounds/Engine.wav");
    EXPECT_EQ(sourceOfNewBuffer(), "Sounds/Engine.wav");
    mmioClose(file, 0);
    // Closed: a buffer made afterwards has no source, the earlier one keeps its own.
    EXPECT_EQ(sourceOfNewBuffer(), "");
    EXPECT_EQ(platform::liveBuffers().front().sourcePath, "Sounds/Engine.wav");
}

TEST_F(BufferSource, IsTheNewestOfSeveralOpenFilesUntilItCloses) {
    HMMIO first = open("first.wav");
    HMMIO second = open("second.wav");
    HMMIO third = open("third.wav");
    EXPECT_EQ(sourceOfNewBuffer(), "third.wav");
    // Closing one opened earlier leaves the newest as it was.
    mmioClose(second, 0);
    EXPECT_EQ(sourceOfNewBuffer(), "third.wav");
    // Closing the newest falls back to the newest still open.
    mmioClose(third, 0);
    EXPECT_EQ(sourceOfNewBuffer(), "first.wav");
    mmioClose(first, 0);
    EXPECT_EQ(sourceOfNewBuffer(), "");
}

TEST_F(BufferSource, AFileThatFailedToOpenIsNoSource) {
    HMMIO opened = open("present.wav");
    std::string missing = "missing.wav";
    EXPECT_EQ(mmioOpenA(missing.data(), nullptr, MMIO_READ), nullptr);
    EXPECT_EQ(sourceOfNewBuffer(), "present.wav");
    mmioClose(opened, 0);
}

TEST_F(BufferSource, IsForgottenByAReset) {
    open("left_open.wav");  // closed by the reset, not by the test
    restart();
    EXPECT_EQ(platform::openMmioFileCount(), 0u);
    EXPECT_EQ(sourceOfNewBuffer(), "");
}

}  // namespace
}  // namespace kob::test
