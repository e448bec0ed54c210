#pragma once
// How the SOAP runtime matches a header's name or value, or an XML declaration's encoding, against
// a pattern: letters in either case, "*" for any run, a "-" in the pattern for any one byte, the
// value ending at its end or at a quote. Readers that must agree with the runtime match so too.

// Whether `value` matches `pattern`.
inline bool MatchesRuntimePattern(const char* value, const char* pattern)
{
    const char* retryValue = nullptr;
    const char* retryPattern = nullptr;
    for (;;)
    {
        int c1 = static_cast<unsigned char>(*value);
        int c2 = static_cast<unsigned char>(*pattern);
        if (c1 == 0 || c1 == '"')
            break;
        if (c2 != '-')
        {
            if (c1 < c2 && c1 >= 'A' && c1 <= 'Z')
                c1 += 'a' - 'A';
            else if (c1 > c2 && c2 >= 'A' && c2 <= 'Z')
                c2 += 'a' - 'A';
            if (c2 == '*')
            {
                if (*++pattern == 0)
                    return true;
                retryValue = value;
                retryPattern = pattern;
                continue;
            }
            if (c1 != c2)
            {
                if (retryValue == nullptr)
                    return false;
                value = ++retryValue;
                pattern = retryPattern;
                continue;
            }
        }
        ++value;
        ++pattern;
    }
    return *pattern == 0 || (*pattern == '*' && pattern[1] == 0);
}
