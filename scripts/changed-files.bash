# SPDX-License-Identifier: MIT
# Sourced by scripts/check-format and scripts/check-tidy for --changed: changed_files prints the files
# of the checkout (paths from its root) that differ from where the branch left main, committed or not,
# and the new files git does not ignore. Outside a git checkout, or without a main branch, it prints
# nothing and returns 1, and the caller checks every file.
changed_files() {
    local base
    git -C "$1" rev-parse --git-dir >/dev/null 2>&1 || return 1
    base=$(git -C "$1" merge-base HEAD main 2>/dev/null) || return 1
    { git -C "$1" diff --name-only --diff-filter=d "$base"; git -C "$1" ls-files --others --exclude-standard; } |
        sort -u
}
