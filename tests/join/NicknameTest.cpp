// The nickname rule.
#include "world/PlayerPool.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// ValidateNickname cleans the name in place, so each case is copied to a writable buffer and both
// the verdict and the text left there are compared.
struct NicknameCase
{
    std::string strIn;
    bool bValid;
    std::string strOut;
};

TEST(Nickname, LengthAndCleaning)
{
    const NicknameCase cases[] = {
        {"", false, ""},
        {"A", false, "A"},
        {"AB", true, "AB"},
        {std::string(23, 'x'), true, std::string(23, 'x')},
        {std::string(24, 'x'), false, std::string(24, 'x')},
        {"Big Joe", true, "Big_Joe"},
        {"Jos\xC3\xA9", true, "Jos__"},
        {"a-.+[]^=()*!9", true, "a-.+[]^=()*!9"},
        {"tab\there/", true, "tab_here_"},
        {"  ", true, "__"},
    };
    for (const NicknameCase& c : cases)
    {
        // Larger than the longest case, so the 24-character name arrives uncut and is refused for
        // its length.
        char szName[64];
        snprintf(szName, sizeof(szName), "%s", c.strIn.c_str());
        EXPECT_EQ(ValidateNickname(szName), c.bValid) << c.strIn;
        EXPECT_EQ(std::string(szName), c.strOut) << c.strIn;
    }
    EXPECT_FALSE(ValidateNickname(nullptr));
}
} // namespace
