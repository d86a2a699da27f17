// The MP4 reader on any file: it opens or refuses it, and reads what it can.
#include "fuzz_replay.h"

#include "media/kv_mp4.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One scratch file per process, rewritten for every input and removed at exit.
struct ScratchFile {
    ScratchFile()
    {
        const char *dir = std::getenv("VELDANOR_TEST_TMP");
        path = std::string(dir && *dir ? dir : "/tmp") + "/mp4_reader_fuzz_" + std::to_string(getpid()) + ".mp4";
    }
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ScratchFile scratch;
    const std::string &path = scratch.path;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (!written)
        return 0;

    static int handle = 0;
    if (handle <= 0)
        KVMP4Read_Create(&handle);
    TQ_MP4FileInfo info{};
    if (KVMP4Read_OpenMp4File(handle, path.c_str(), &info) >= 0) {
        KVMP4Read_GetLargestFrameSize(handle);
        static std::vector<char> buffer(1 << 20);
        for (int i = 0;
             i < 64 && KVMP4Read_ReadOneFrame(handle, buffer.data(), int(buffer.size())) != KVMP4_ERR_END_OF_FILE;
             ++i) {
        }
        if (KVMP4Read_Seek(handle, 1))
            KVMP4Read_ReadOneFrame(handle, buffer.data(), 100);
        KVMP4Read_CloseMp4File(handle);
    }
    return 0;
}
