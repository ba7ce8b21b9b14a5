#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

// A fresh folder under /tmp for one test, removed with everything in it.
class CTempDir
{
public:
    CTempDir()
    {
        char szTemplate[] = "/tmp/orvx-unit-XXXXXX";
        if (const char* szMade = mkdtemp(szTemplate))
            m_strPath = szMade;
    }
    ~CTempDir()
    {
        std::error_code error;
        if (!m_strPath.empty())
            std::filesystem::remove_all(m_strPath, error);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};
