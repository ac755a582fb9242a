// A fresh temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Owns one folder made by mkdtemp, which fills in the X characters of the template in place and so
// needs a writable string. If that fails the path stays empty and the destructor removes nothing.
// Copying is disabled because two owners would both remove the same folder.
class TempDir {
public:
    TempDir()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "emberfall_test_XXXXXX").string();
        if (char* made = ::mkdtemp(templ.data())) path_ = made;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code form reports a failed removal through ec instead of throwing out of a
        // destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes `text` to `rel`, creating the folders on the way.
    std::filesystem::path Write(const std::string& rel, const std::string& text) const
    {
        std::filesystem::path p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string Read(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};
