# Steps shared by the scripts that run the real reference backend over pinned HTTPS.
# Sourced; the caller sets `work` (its scratch folder) and defines `fail MESSAGE`.

# stack_certs GEN_DEV_CERTS: makes the dev certificate; sets `pin` and a fresh `client_key`.
# Also the keys of fair play (scripts/gen-fairplay-keys, beside GEN_DEV_CERTS) in $work/keys:
# sets `ticket_pub` (the backend's ticket key, for the room server) and `record_pub` (the room
# server's record key, for the backend).
stack_certs() {
  pin=$(bash "$1" "$work/certs" 2>"$work/certs.log" | grep -E '^[0-9a-f]{64,}$' | head -n 1)
  [ -n "$pin" ] || fail "no pin from $1: $(tail -n 5 "$work/certs.log")"
  client_key=$(openssl rand -hex 32)
  local keys
  keys=$(bash "$(dirname "$1")/gen-fairplay-keys" "$work/keys") || fail "no fair play keys"
  ticket_pub=$(awk '$1 == "ticket" { print $2 }' <<<"$keys")
  record_pub=$(awk '$1 == "record" { print $2 }' <<<"$keys")
}

# stack_room_fairplay_flags: the room server's flags of fair play once the backend listens
# (`api_root`): contest rooms for ticket holders only, its records signed with its key in
# $work/keys and delivered to the backend over pinned HTTPS.
stack_room_fairplay_flags() {
  room_fairplay=(--ticket-key "$ticket_pub" --record-key-file "$work/keys/record-signing.key"
    --backend-url "$api_root" --backend-pin "$pin" --backend-key-file "$work/keys/room-server.key")
}

# stack_backend_config DATA_DIR [APP_VERSION]: writes $work/backend.toml. The secrets go in a
# user-only file, never on the backend's command line. `ticket_ttl`, when set, is how long a
# room ticket admits (seconds).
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

[fairplay]
ticket_key_file = "keys/ticket-signing.key"
ticket_ttl_seconds = ${ticket_ttl:-3600}
room_server_key = "$(cat "$work/keys/room-server.key")"
room_server_record_keys = ["$record_pub"]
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

# stack_stop_backend: stops the backend started here, also when a test had paused it.
stack_stop_backend() {
  if [ -n "${backend_pid:-}" ]; then
    kill -CONT "$backend_pid" 2>/dev/null || true
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
}
