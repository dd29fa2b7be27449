# The demo workspace's table server, sourced by scripts/run --server: a PostgreSQL
# cluster in <workspace>/server, made once by initdb and kept with the workspace as
# its table files would be, started on a free port of the loopback for each run.
# The server refuses to run as root: for root it runs as the system user postgres
# (made by Debian's postgresql package) in a folder that user owns.
#
# Needs from scripts/run: $home, $top, say, free_port.

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
server_dir=$home/server
server_admin=quelmar_admin
server_database=quelmar
# The roles of the two computers and their passwords ("role:password" lines).
dispatch_role=kalmet
seat_role=seat2
role_passwords=$home/server-roles.pw
server_up=

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A password of 32 hex digits.
new_password() { python3 -c 'import secrets; print(secrets.token_hex(16), end="")'; }

# password_of <role>: its line in the workspace's password file.
password_of() { sed -n "s/^$1://p" "$role_passwords"; }

make_cluster() {
  local given=$server_dir/initdb.pw
  say "making the table server's cluster in $server_dir/data (initdb)"
  (umask 077 && new_password >"$home/server-admin.pw")
  # initdb reads the administrator's password from a file only the server's user reads.
  (umask 077 && cat "$home/server-admin.pw" >"$given")
  [ "$(id -u)" -ne 0 ] || chown postgres: "$given"
  if ! as_server "$pg_bin/initdb" -D "$server_dir/data" -U "$server_admin" --pwfile="$given" \
    --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$server_dir/initdb.log" 2>&1; then
    rm -f "$given"
    say "initdb failed; see $server_dir/initdb.log" >&2
    return 1
  fi
  rm -f "$given"
}

# admin_sql <database> <sql>: runs it as the administrator; the rows, "|" between fields.
admin_sql() {
  PGPASSFILE=$home/run/admin.pgpass psql -X -q -t -A -v ON_ERROR_STOP=1 \
    "host=127.0.0.1 port=$table_port dbname=$1 user=$server_admin" -c "$2"
}

# Starts the cluster and sets up the site's roles; $table_server is the connection
# string of the tables, without its user.
start_table_server() {
  if [ -z "$pg_bin" ]; then
    say "no PostgreSQL server programs in /usr/lib/postgresql (scripts/deps installs postgresql)" >&2
    return 1
  fi
  mkdir -p "$server_dir"
  if [ "$(id -u)" -eq 0 ]; then
    # The server's user passes through the workspace into its own folder, and no further.
    chmod 711 "$home"
    chown postgres: "$server_dir"
  fi
  chmod 700 "$server_dir"
  [ -f "$server_dir/data/PG_VERSION" ] && [ -f "$home/server-admin.pw" ] || {
    rm -rf "$server_dir/data"
    make_cluster
  }
  table_port=$(free_port)
  # The server leaves the workspace's lock and the pilot's pipe behind.
  as_server "$pg_bin/pg_ctl" -D "$server_dir/data" -l "$server_dir/server.log" -w -t 60 \
    -o "-p $table_port -h 127.0.0.1 -k $server_dir" start >/dev/null 8>&- 9>&- || {
    say "the table server did not start; see $server_dir/server.log" >&2
    return 1
  }
  server_up=1
  (umask 077 && echo "127.0.0.1:$table_port:*:$server_admin:$(cat "$home/server-admin.pw")" >"$home/run/admin.pgpass")
  [ -n "$(admin_sql postgres "SELECT 1 FROM pg_database WHERE datname = '$server_database'")" ] ||
    admin_sql postgres "CREATE DATABASE $server_database"
  [ -f "$role_passwords" ] ||
    (umask 077 && printf '%s:%s\n' "$dispatch_role" "$(new_password)" "$seat_role" "$(new_password)" >"$role_passwords")
  PGPASSFILE=$home/run/admin.pgpass "$top/scripts/tableserver-roles" --dispatch "$dispatch_role" \
    --workstation "$seat_role" --base base --reserve reserve --passwords "$role_passwords" \
    -- "host=127.0.0.1 port=$table_port dbname=$server_database user=$server_admin"
  table_server="host=127.0.0.1 port=$table_port dbname=$server_database"
  say "table server on 127.0.0.1:$table_port, database $server_database (log $server_dir/server.log)"
}

stop_table_server() {
  [ -n "$server_up" ] || return 0
  server_up=
  as_server "$pg_bin/pg_ctl" -D "$server_dir/data" -m fast -w -t 60 stop >/dev/null || true
}

# server_rows <table> <pipe> [<time>]: the rows of one pipe stored in a live table (at that time).
# The table layer names a table and its fields on the server in lower case.
server_rows() {
  admin_sql "$server_database" "SELECT count(*) FROM base.\"${1,,}\" WHERE n_qornit = $2${3:+ AND dat LIKE '$3%'}" \
    2>/dev/null || echo 0
}

# kept_configuration: the lines of ombrel.ini that the adapter keeps on the server for
# the workstations, and how many of them name a device password or access code.
kept_configuration() {
  admin_sql "$server_database" "SELECT count(*), count(*) FILTER (WHERE text ~* '^\\s*(password|kod)\\s*=') FROM base.ombrel" \
    2>/dev/null || echo "0|0"
}

# The workspace's passwords, one a line: the administrator's and the roles'.
workspace_passwords() {
  cat "$home/server-admin.pw"
  echo
  cut -d: -f2- "$role_passwords"
}

# Where a password shows outside the files that keep it: the command lines and
# environments of every process (the programs, the server, the tools they start).
passwords_in_processes() {
  grep -laF -f <(workspace_passwords) /proc/[0-9]*/cmdline /proc/[0-9]*/environ 2>/dev/null || true
}

# ... and every file of the workspace (logs, dumps, raw packets, work tables, the
# server's log and data) but the settings and the password files.
passwords_in_files() {
  grep -rlaF -f <(workspace_passwords) --exclude=Tarvenix.ini --exclude=server-roles.pw \
    --exclude=server-admin.pw --exclude=admin.pgpass "$home" 2>/dev/null || true
}
