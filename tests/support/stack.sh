# Steps shared by the scripts that run the real reference backend over pinned HTTPS.
# Sourced; the caller sets `work` (its scratch folder) and defines `fail MESSAGE`.

# stack_certs GEN_DEV_CERTS: makes the dev certificate; sets `pin` and a fresh `client_key`.
stack_certs() {
  pin=$(bash "$1" "$work/certs" 2>"$work/certs.log" | grep -E '^[0-9a-f]{64,}$' | head -n 1)
  [ -n "$pin" ] || fail "no pin from $1: $(tail -n 5 "$work/certs.log")"
  client_key=$(openssl rand -hex 32)
}

# stack_backend_config DATA_DIR [APP_VERSION]: writes $work/backend.toml. The secrets go in a
# user-only file, never on the backend's command line.
stack_backend_config() {
  umask 077
  cat > "$work/backend.toml" <<TOML
[server]
listen = "127.0.0.1"
port = 0
cert = "certs/cert.pem"
key = "certs/key.pem"

[storage]
data_dir = "$1"

[security]
client_key = "$client_key"
token_secret = "$(openssl rand -hex 32)"
TOML
  if [ -n "${2:-}" ]; then printf '\n[app]\nversion = "%s"\n' "$2" >>"$work/backend.toml"; fi
}

# stack_start_backend LUDO_BACKEND: starts it in the background on $work/backend.toml; sets `backend_pid`.
stack_start_backend() {
  "$1" serve --config "$work/backend.toml" >"$work/backend.out" 2>"$work/backend.log" &
  backend_pid=$!
}

stack_backend_listening() { grep -q "listening on" "$work/backend.out" 2>/dev/null; }

# stack_backend_root: sets `api_root` from the backend's start line, or fails.
stack_backend_root() {
  api_root=$(grep -o 'https://127\.0\.0\.1:[0-9]*/' "$work/backend.out" | head -n 1)
  [ -n "$api_root" ] || fail "the backend did not start"
}

# stack_wait_backend: waits up to ten seconds for the backend to listen, then sets `api_root`.
stack_wait_backend() {
  for _ in $(seq 100); do stack_backend_listening && break; sleep 0.1; done
  stack_backend_root
}

# stack_client_config: writes $work/ludo.toml for a player of that backend; callers append
# their own keys to the [backend] table and further tables.
stack_client_config() {
  cat > "$work/ludo.toml" <<TOML
[backend]
api_root = "$api_root"
client_key = "$client_key"
pinned_key = "$pin"
TOML
}
