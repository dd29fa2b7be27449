/*
 * Owns the decoders by name and the steps by letters. Packets borrow them as bare pointers, so the
 * collection must outlive the intake that looks them up.
 */
#include "adapter/intake/decoder.h"

namespace qm::adapter {

void Decoders::add(const char *name, std::unique_ptr<Decoder> decoder)
{
    decoders_[name] = std::move(decoder);
}

void Decoders::addStep(const char *letters, std::unique_ptr<PacketStep> step)
{
    steps_.emplace_back(letters, std::move(step));
}

Decoder *Decoders::find(const char *name) const
{
    // The map's transparent less<> compares views, so no string is built.
    const auto found = decoders_.find(std::string_view(name));
    return found == decoders_.end() ? nullptr : found->second.get();
}

std::vector<PacketStep *> Decoders::steps(char letter) const
{
    std::vector<PacketStep *> found;
    for (const auto &[letters, step] : steps_) {
        if (letters.find(letter) != std::string::npos)
            found.push_back(step.get());
    }
    return found;
}

} // namespace qm::adapter
