// 16-bit PCM WAV reading and writing.
#include "platform/backends/wav_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>

namespace platform {

namespace {
// Converts between WAV bytes and mono float samples, and offers a folder of such files by name.
// Reading loads the whole file into memory, walks its chunks to find the format and the samples,
// and fills the clip only after every check has passed; writing builds the whole file in a string
// first. Registering only lists names: each loader it hands over opens and decodes its file when
// it is run. The helpers store and fetch numbers low byte first, as the format has them, whatever
// the machine's own byte order.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
}  // namespace

bool ReadWav(const std::string& path, AudioClip& clip, std::string& error) {
  // A folder opens as a file would, and tells an end beyond any memory.
  if (struct stat st{}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = path + " is not a file";
    return false;
  }
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  // The whole file in one read, at the size the end of the file tells.
  const std::streamoff end = f.tellg();
  std::vector<unsigned char> data(end > 0 ? static_cast<size_t>(end) : 0);
  f.seekg(0);
  // An empty file gets through this read of zero bytes and is turned down by the header test
  // below.
  if (end < 0 || !f.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
    error = "cannot read " + path;
    return false;
  }
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
    error = path + " is not a WAV file";
    return false;
  }
  int channels = 0, rate = 0, bits = 0;
  const unsigned char* pcm = nullptr;
  size_t pcmBytes = 0;
  for (size_t pos = 12; pos + 8 <= data.size();) {
    uint32_t size = U32(&data[pos + 4]);
    const unsigned char* body = &data[pos + 8];
    size_t avail = data.size() - pos - 8;
    // A chunk that claims more than the file holds is cut to what is left, so the reads from its
    // body stay inside the buffer.
    if (size > avail) size = static_cast<uint32_t>(avail);
    if (std::memcmp(&data[pos], "fmt ", 4) == 0 && size >= 16) {
      if (U16(body) != 1) {
        error = path + ": only PCM WAV files are supported";
        return false;
      }
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
    } else if (std::memcmp(&data[pos], "data", 4) == 0) {
      pcm = body;
      pcmBytes = size;
    }
    // Chunks start at even offsets, so an odd size is followed by a pad byte: a size of 5 advances
    // 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  // Tested after the walk, so the format may come before or after the samples. A format chunk
  // under 16 bytes was passed over and leaves bits at 0; a rate too large for int has turned
  // negative.
  if (!pcm || bits != 16 || (channels != 1 && channels != 2) || rate <= 0) {
    error = path + ": expected 16-bit mono or stereo PCM";
    return false;
  }
  // Rounds down, so a partial frame at the end is dropped: 10 bytes of stereo make 2 frames.
  size_t frames = pcmBytes / (2u * static_cast<size_t>(channels));
  clip.sampleRate = rate;
  clip.samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c)
      sum +=
          static_cast<int16_t>(U16(pcm + (i * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2)) / 32768.0f;
    // The mean of the channels, not their sum, keeps the result within -1 to 1: left 16384 and
    // right 0 give (0.5 + 0) / 2 = 0.25.
    clip.samples[i] = sum / static_cast<float>(channels);
  }
  return true;
}

bool WriteWav(const std::string& path, const AudioClip& clip, std::string& error) {
  std::string out = "RIFF";
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  // The RIFF size counts what follows this field: 36 bytes of header, then the samples. Ten
  // samples give 36 + 20 = 56.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, static_cast<uint32_t>(clip.sampleRate));
  Put32(out, static_cast<uint32_t>(clip.sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : clip.samples) {
    float c = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
    // The cast cuts towards zero, so 0.5 becomes 16383 and -0.5 becomes -16383. The clamp before
    // it keeps the product within 16 bits.
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(c * 32767.0f)));
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

void RegisterWavFolder(Resources& resources, const std::string& dir, const std::string& folder,
                       std::vector<std::string>& messages, bool withSamples) {
  // Listed with the C library's own calls: a start registers a dozen names,
  // and a path object of each name's parts cost it more than the rest of the
  // sound set-up.
  const std::string base = dir.empty() ? folder : dir + (dir.back() == '/' ? "" : "/") + folder;
  struct stat st {};
  DIR* listing = ::stat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ::opendir(base.c_str()) : nullptr;
  if (!listing) {
    messages.push_back("the sound folder " + base + " is missing; the game plays without sound effects");
    return;
  }
  constexpr std::string_view kExtension = ".wav";
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view fileName = entry->d_name;
    // "name.wav", where the name is not empty (".wav" alone is a hidden file without one).
    const size_t dot = fileName.rfind('.');
    // The compare is case-sensitive, and only the last dot counts: "a.b.wav" is registered as
    // "a.b".
    if (dot == std::string_view::npos || dot == 0 || fileName.substr(dot) != kExtension) continue;
    std::string file = base + "/" + std::string(fileName);
    std::string name(fileName.substr(0, dot));
    // The loader holds its own copies of the strings, since it may run long after this loop's have
    // gone.
    resources.RegisterLoader<AudioClip>(folder + "/" + name, [file, name, withSamples]() -> std::shared_ptr<AudioClip> {
      auto clip = std::make_shared<AudioClip>();
      std::string error;
      if (withSamples && !ReadWav(file, *clip, error)) return nullptr;
      clip->name = name;
      return clip;
    });
  }
  ::closedir(listing);
}

}  // namespace platform
