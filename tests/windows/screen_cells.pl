#!/usr/bin/perl
# The cells of a tmux pane as `tmux capture-pane -e -p -N` prints them, written
# out so that two panes compare cell by cell with diff: for each row its
# text, then its attributes as runs ("fg/bg/flags*count", from the left).
# tmux writes only the changes of attributes between cells (from one line
# to the next too), so the same cells can come as different escape
# sequences: this undoes that.
#   --no-blink    leaves the blink attribute out (the Windows console has none)
#   --default F/B reads the terminal's default colours as F and B (Wine draws
#                 the console's light grey on black as the terminal's default)
#   --map A=B     reads the text A as B (of the same length), wherever it stands
#   --layout      keeps of a row that lists generated data (one that holds
#                 the separator ▒) only its number and where its separators
#                 stand
#   --width N     fills each row up to N cells with blanks in the default
#                 colours: cells never written are left out even with -N
# Usage: screen_cells.pl [--no-blink] [--default F/B] [--width N] [--layout]
#                        [--map A=B]... < capture
use strict;
use warnings;

binmode(STDIN, ':utf8');
binmode(STDOUT, ':utf8');

my $blink = 1;
my ($default_fg, $default_bg) = ('d', 'd');
my @maps;
my $width = 0;
my $layout = 0;
while (@ARGV) {
  my $arg = shift @ARGV;
  if ($arg eq '--no-blink') { $blink = 0; }
  elsif ($arg eq '--width') { $width = shift @ARGV; }
  elsif ($arg eq '--layout') { $layout = 1; }
  elsif ($arg eq '--default') { ($default_fg, $default_bg) = split m{/}, shift(@ARGV); }
  elsif ($arg eq '--map') {
    my ($from, $to) = split /=/, shift(@ARGV), 2;
    utf8::decode($from);
    utf8::decode($to);
    die "--map $from=$to: not of the same length\n" if length($from) != length($to);
    push @maps, [$from, $to];
  } else { die "unknown argument $arg\n"; }
}

my ($fg, $bg, %flag);
sub reset_attributes { ($fg, $bg, %flag) = ($default_fg, $default_bg); }
reset_attributes();

# One SGR sequence's parameters.
sub apply {
  my @p = map { $_ eq '' ? 0 : $_ } split /;/, $_[0], -1;
  @p = (0) unless @p;
  while (@p) {
    my $n = shift @p;
    if ($n == 0) { reset_attributes(); }
    elsif ($n == 1) { $flag{bold} = 1; }
    elsif ($n == 2) { $flag{dim} = 1; }
    elsif ($n == 3) { $flag{italic} = 1; }
    elsif ($n == 4) { $flag{underline} = 1; }
    elsif ($n == 5 || $n == 6) { $flag{blink} = 1 if $blink; }
    elsif ($n == 7) { $flag{reverse} = 1; }
    elsif ($n == 8) { $flag{hidden} = 1; }
    elsif ($n == 22) { delete @flag{qw(bold dim)}; }
    elsif ($n == 24) { delete $flag{underline}; }
    elsif ($n == 25) { delete $flag{blink}; }
    elsif ($n == 27) { delete $flag{reverse}; }
    elsif ($n >= 30 && $n <= 37) { $fg = $n - 30; }
    elsif ($n == 39) { $fg = $default_fg; }
    elsif ($n >= 40 && $n <= 47) { $bg = $n - 40; }
    elsif ($n == 49) { $bg = $default_bg; }
    elsif ($n >= 90 && $n <= 97) { $fg = $n - 90 + 8; }
    elsif ($n >= 100 && $n <= 107) { $bg = $n - 100 + 8; }
    elsif ($n == 38 || $n == 48) {
      my $kind = shift @p // 0;
      my $colour = $kind == 5 ? shift(@p) : join(':', splice(@p, 0, 3));
      if ($n == 38) { $fg = $colour; } else { $bg = $colour; }
    }
  }
}

sub attribute { return join('/', $fg, $bg, join(',', sort keys %flag)); }

my @rows;
while (my $line = <STDIN>) {
  chomp $line;
  my ($text, @cells) = ('');
  while (length $line) {
    if ($line =~ s/^\e\[([0-9;:]*)m//) { apply($1); next; }
    if ($line =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) { next; }  # anything else: not a cell
    $line =~ s/^(.)//s;
    $text .= $1;
    push @cells, attribute();
  }
  # The escape sequences go on from the line before; cells never written
  # are in the defaults.
  my @state = ($fg, $bg, %flag);
  reset_attributes();
  while (@cells < $width) {
    $text .= ' ';
    push @cells, attribute();
  }
  ($fg, $bg, %flag) = @state;
  push @rows, [$text, \@cells];
}

for my $row (@rows) {
  my ($text, $cells) = @$row;
  for my $map (@maps) {
    my ($from, $to) = @$map;
    my $at = 0;
    while (($at = index($text, $from, $at)) >= 0) {
      substr($text, $at, length $from) = $to;
      $at += length $to;
    }
  }
  if ($layout && $text =~ /\x{2592}/) {
    my ($number) = $text =~ /^(\s*\d*)/;  # the element's number stays
    $text = $number . (substr($text, length $number) =~ s/[^\x{2592}]/ /gr);
  }
  my @runs;
  for my $cell (@$cells) {
    if (@runs && $runs[-1][0] eq $cell) { $runs[-1][1]++; } else { push @runs, [$cell, 1]; }
  }
  print "text: $text\n";
  print "attributes: ", join(' ', map { "$_->[0]*$_->[1]" } @runs), "\n";
}
