"""The yardstick for tcollection-gen: the same substitution as a short script.

Reads the template, replaces every placeholder with the class name and writes
the result to standard output. (No line-break rules: the benchmark file has
CR LF breaks throughout, for which the output is the same.)
"""
import sys

with open(sys.argv[1], "rb") as template:
    text = template.read()
sys.stdout.buffer.write(text.replace(b"[item_class]", sys.argv[2].encode()))
