#pragma once
// One fixture per class size, made on first use and kept for the program's run.

#include <map>
#include <memory>

namespace talvero::bench {

template <typename Fixture>
Fixture& fixtureFor(int students)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[students];
    if (!f)
        f = std::make_unique<Fixture>(students);
    return *f;
}

}  // namespace talvero::bench
