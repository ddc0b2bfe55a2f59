// A fresh folder under /tmp for one test's files, removed with everything in
// it when the test is done, with the small writes and reads the file tests
// make there.
#pragma once

#include <algorithm>
#include <dirent.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

struct ScratchFolder {
    std::string path;

    ScratchFolder() {
        char name[] = "/tmp/kindrel_test_XXXXXX";
        path = mkdtemp(name);
    }
    ~ScratchFolder() {
        nftw(
            path.c_str(), [](const char *p, const struct stat *, int, FTW *) { return remove(p); },
            8, FTW_DEPTH | FTW_PHYS);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    std::string file(const std::string &name) const { return path + "/" + name; }

    // The named file made anew with these bytes; its path.
    std::string write(const std::string &name, const std::vector<unsigned char> &bytes) const {
        return put(name, bytes.data(), bytes.size());
    }
    std::string write(const std::string &name, const std::string &text) const {
        return put(name, text.data(), text.size());
    }

    // The named file's bytes, or "" when it cannot be read.
    std::string read(const std::string &name) const {
        std::string text;
        FILE *f = fopen(file(name).c_str(), "rb");
        for (int c; f && (c = fgetc(f)) != EOF;)
            text += (char)c;
        if (f) fclose(f);
        return text;
    }

    // The names in the folder but "." and "..", sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        DIR *d = opendir(path.c_str());
        while (dirent *e = d ? readdir(d) : NULL)
            if (e->d_name[0] != '.' || std::string(e->d_name).size() > 2) all.push_back(e->d_name);
        if (d) closedir(d);
        std::sort(all.begin(), all.end());
        return all;
    }

  private:
    std::string put(const std::string &name, const void *data, size_t size) const {
        std::string p = file(name);
        FILE *f = fopen(p.c_str(), "wb");
        if (size) fwrite(data, 1, size, f);
        fclose(f);
        return p;
    }
};
