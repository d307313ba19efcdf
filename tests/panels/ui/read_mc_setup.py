#!/usr/bin/env python3
# Prints the keys of section "McSetup" of a general parameter file, read
# with Python's configparser (the file is GBK text), one "key=value" a line.
import configparser
import sys


def main():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    with open(sys.argv[1], encoding="gbk") as f:
        parser.read_file(f)
    for key, value in parser["McSetup"].items():
        print(f"{key}={value}")


if __name__ == "__main__":
    main()
