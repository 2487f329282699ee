"""Throwaway gpg keys for the package and repository tests."""

import os
import subprocess
from pathlib import Path


def _gpg(arguments, env):
    return subprocess.run(["gpg", "--batch", *arguments], env=env, capture_output=True, check=True, timeout=60).stdout


class Gpg:
    """A throwaway gpg home with one signing key."""

    def __init__(self, folder, name):
        self.home = Path(folder) / f"gnupg-{name}"
        self.home.mkdir(mode=0o700)
        self.env = dict(os.environ, GNUPGHOME=str(self.home))
        _gpg(["--quiet", "--passphrase", "", "--quick-gen-key", f"Veloro test {name} <{name}@veloro.example>",
              "ed25519", "sign", "never"], self.env)
        self.public = Path(folder) / f"{name}.public"
        self.public.write_bytes(_gpg(["--export"], self.env))
        self.secret = Path(folder) / f"{name}.secret"
        self.secret.write_bytes(_gpg(["--export-secret-keys"], self.env))
        self.armoured_secret = Path(folder) / f"{name}.secret.asc"
        self.armoured_secret.write_bytes(_gpg(["--armor", "--export-secret-keys"], self.env))
        # The agent that made the key is not needed for the files: a test that made the key leaves nothing running.
        self.close()

    def close(self):
        subprocess.run(["gpgconf", "--kill", "all"], env=self.env, capture_output=True, timeout=60)
